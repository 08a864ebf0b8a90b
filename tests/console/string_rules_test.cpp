// SPDX-License-Identifier: MIT
#include "console/string_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/failure.h"

namespace parrotly {
namespace {

// A result, or nullopt where the operation must fail with "Illegal function call".
struct TextCase {
  const char* name;
  // Held as a function so that the call runs inside the loop, where a failure can be caught and
  // matched to its case.
  std::function<std::string()> act;
  std::optional<std::string> expected;
};

// Positions count from 1, so MidPart from 4 in "0123456789" starts at the 3. A count that runs
// past the end is cut short, while a position of 0 or a negative count fails. Case changes touch
// the ASCII letters alone.
TEST(StringRules, TextOperationEdges) {
  const std::string ten = "0123456789";
  // One character longer than the 75 asked for, so LeftPart has to cut.
  const std::string s76(76, 'x');
  // The longest text is 32767 characters. Joining 32766 and 1 just fits, and the case looks at the
  // last two characters to see the seam; joining 32767 and 1 fails.
  const std::vector<TextCase> cases = {
      {"UpperCase a to z only", [] { return UpperCase("Work = c:\\junk \x82\x84"); },
       "WORK = C:\\JUNK \x82\x84"},
      {"UpperCase empty", [] { return UpperCase(""); }, ""},
      {"LowerCase A to Z only", [] { return LowerCase("NEW.MSG @[\x8e\x90"); },
       "new.msg @[\x8e\x90"},
      {"SameIgnoringCase letters",
       [] { return SameIgnoringCase("Charset", "CHARSET") ? "y" : "n"; }, "y"},
      {"SameIgnoringCase not past ASCII",
       [] { return SameIgnoringCase("caf\x82", "CAF\x90") ? "y" : "n"; }, "n"},
      {"SameIgnoringCase lengths", [] { return SameIgnoringCase("WORK", "WORKS") ? "y" : "n"; },
       "n"},
      {"LeftPart whole at length", [&] { return LeftPart(std::string(75, 'x'), 75); },
       std::string(75, 'x')},
      {"LeftPart cuts 76 to 75", [&] { return LeftPart(s76, 75); }, std::string(75, 'x')},
      {"LeftPart 0", [&] { return LeftPart(ten, 0); }, ""},
      {"LeftPart negative", [&] { return LeftPart(ten, -1); }, std::nullopt},
      {"MidPart one past the end", [&] { return MidPart(ten, 11, 1); }, ""},
      {"MidPart far past the end", [&] { return MidPart(ten, 300, 1); }, ""},
      {"MidPart from 0", [&] { return MidPart(ten, 0, 1); }, std::nullopt},
      {"MidPart negative count before position", [&] { return MidPart(ten, 0, -1); }, std::nullopt},
      {"MidPart runs short", [&] { return MidPart(ten, 4, 100); }, "3456789"},
      {"MidPart count 0", [&] { return MidPart(ten, 2, 0); }, ""},
      {"RepeatChar 0", [] { return RepeatChar(0, '='); }, ""},
      {"RepeatChar 3", [] { return RepeatChar(3, '='); }, "==="},
      {"RepeatChar -1", [] { return RepeatChar(-1, '='); }, std::nullopt},
      {"CharOf 0", [] { return CharOf(0); }, std::string(1, '\0')},
      {"CharOf 255", [] { return CharOf(255); }, "\xff"},
      {"CharOf 256", [] { return CharOf(256); }, std::nullopt},
      {"CharOf -1", [] { return CharOf(-1); }, std::nullopt},
      {"JoinText empties", [] { return JoinText("", ""); }, ""},
      {"JoinText at the limit", [] { return JoinText(std::string(32766, 'a'), "b").substr(32765); },
       "ab"},
      {"JoinText past the limit", [] { return JoinText(std::string(32767, 'a'), "b"); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected) {
      EXPECT_EQ(c.act(), *c.expected);
    } else {
      // Reaching the line after the call is itself an error. A failure of the right type must also
      // carry the right number.
      try {
        c.act();
        ADD_FAILURE() << "no failure";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number(), kIllegalFunctionCall);
      }
    }
  }
}

// The result is the 1-based place of the first match, or 0 for none: "WORK" starts at the fourth
// letter of "NETWORK". Case matters. An empty search text is found at 1, except in an empty text,
// where the answer is 0.
TEST(StringRules, FindText) {
  struct Case {
    const char *s, *t;
    int position;
  };
  const std::vector<Case> cases = {
      {"no equals", "=", 0}, {"NETWORK", "WORK", 4}, {"work", "WORK", 0}, {"", "", 0},
      {"", "X", 0},          {"abc", "", 1},         {"ab", "abc", 0},    {"a=b=c", "=", 2}};
  for (const auto& c : cases) {
    // These cases have no name, so the trace shows the two texts instead.
    SCOPED_TRACE(std::string(c.s) + " / " + c.t);
    EXPECT_EQ(FindText(c.s, c.t), c.position);
  }
}

// Spaces and tabs are the blanks; every other byte (a CR, a form feed, a
// non-breaking space in any charset) is text.
TEST(StringRules, Trimmed) {
  struct Case {
    const char* name;
    std::string text;
    // What Trimmed must return, with blanks cut at both ends.
    std::string both;
    // What TrimmedEnd must return, with leading blanks kept.
    std::string end;
  };
  // The literals in the last case are split after \xA0 because the letter a is a hex digit and
  // would otherwise be read as part of the escape.
  const std::vector<Case> cases = {
      {"empty", "", "", ""},
      {"blanks only", " \t \t", "", ""},
      {"both ends", "\t a b \t", "a b", "\t a b"},
      {"inner blanks kept", "a \t b", "a \t b", "a \t b"},
      {"a CR is text", " a\r ", "a\r", " a\r"},
      {"other bytes are text",
       "\f\xA0"
       "a\xA0\v",
       "\f\xA0"
       "a\xA0\v",
       "\f\xA0"
       "a\xA0\v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trimmed(c.text), c.both);
    EXPECT_EQ(TrimmedEnd(c.text), c.end);
  }
}

// Only a key of exactly one character from 0 to 9 has a value; the others tested give 0. That
// includes "12" and a two-byte extended key whose second byte is the character 5, so a scan code
// cannot pass for a digit.
TEST(StringRules, KeyNumber) {
  struct Case {
    std::string key;
    int value;
  };
  // The braces around '\0' and 59 make a string of those two bytes, not one of 59 zero bytes.
  const std::vector<Case> cases = {
      {"1", 1},  {"0", 0},    {"9", 9},  {"a", 0},
      {" ", 0},  {"-", 0},    {".", 0},  {"%", 0},
      {"&", 0},  {"#", 0},    {"", 0},   {std::string{'\0', 59}, 0},
      {"\r", 0}, {"\x83", 0}, {"12", 0}, {std::string{'\0', '5'}, 0},
  };
  for (const auto& c : cases) {
    // Some keys hold zero or unprintable bytes, so they are printed escaped.
    SCOPED_TRACE(::testing::PrintToString(c.key));
    EXPECT_EQ(KeyNumber(c.key), c.value);
  }
}

TEST(StringRules, FailureMessages) {
  EXPECT_EQ(FailureMessage(kInputPastEndOfFile), "Input past end of file");
  EXPECT_EQ(FailureMessage(kPathFileAccessError), "Path/File access error");
  // A number without a text of its own gets this general message instead of failing.
  EXPECT_EQ(FailureMessage(3), "Unprintable error");
  // The exception's what() gives the same wording as the message lookup, so either can be shown.
  EXPECT_STREQ(Failure(kFileNotFound).what(), "File not found");
}

}  // namespace
}  // namespace parrotly

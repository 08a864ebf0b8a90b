#include "quoting/quote_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/message_loading.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

QuoteShape Wrap(int width = kClassicQuoteWidth) {
  return {.long_lines = LongLines::kWrap, .width = width};
}
QuoteShape Trim(QuoteTrims trims) {
  return {.trims = trims};
}

struct ShapeCase {
  const char* name;
  QuoteShape shape;
  MessageLines lines;
  MessageLines shaped;
};

TEST(ShapeQuote, Cases) {
  const std::string url = "https://example.org/" + std::string(70, 'u');
  const std::string exactly75 = "> " + std::string(73, 'x');
  const std::vector<ShapeCase> cases = {
      {"the classic shape leaves every line as it is",
       {},
       {std::string(100, 'a'), "-- ", "sig", "--- tear", "", ""},
       {std::string(100, 'a'), "-- ", "sig", "--- tear", "", ""}},
      {"a long line wraps at a blank, keeping its mark",
       Wrap(30),
       {"> one two three four five six seven eight"},
       {"> one two three four five six", "> seven eight"}},
      {"nested marks",
       Wrap(20),
       {">> aaaa bbbb cccc dddd eeee"},
       {">> aaaa bbbb cccc", ">> dddd eeee"}},
      {"spaced nested marks",
       Wrap(20),
       {"> > aaaa bbbb cccc dddd"},
       {"> > aaaa bbbb cccc", "> > dddd"}},
      {"initials marks",
       Wrap(24),
       {" JR> Last week you asked what the flock eats"},
       {" JR> Last week you asked", " JR> what the flock eats"}},
      {"a long URL is left whole on its own line",
       Wrap(40),
       {"> see " + url + " for more"},
       {"> see", "> " + url, "> for more"}},
      {"a line of exactly the width stays", Wrap(75), {exactly75}, {exactly75}},
      {"one more than the width wraps",
       Wrap(20),
       {"> abcd efgh ijkl mnop"},
       {"> abcd efgh ijkl", "> mnop"}},
      {"blank and mark-only lines stay blank",
       Wrap(20),
       {"", ">", "> ", std::string(30, ' ')},
       {"", ">", "> ", std::string(30, ' ')}},
      {"tabs reach the next multiple of 8",
       Wrap(20),
       {"a\tb\tc\td\te"},  // the columns 0, 8, 16, 24, 32
       {"a\tb\tc", "d\te"}},
      {"blanks at the break go, inner blanks stay",
       Wrap(20),
       {"> aaa  bbb      ccc ddd eee"},
       {"> aaa  bbb      ccc", "> ddd eee"}},
      {"only blanks past the width", Wrap(20), {"> short" + std::string(30, ' ')}, {"> short"}},
      {"a signature to the end",
       Trim({.signature = true}),
       {"> Hi", "> -- ", "> Joe", "> ", "> http://joe"},
       {"> Hi"}},
      {"a signature without its blank, unquoted",
       Trim({.signature = true}),
       {"text", "--", "Joe"},
       {"text"}},
      {"a signature inside a quote of a quote ends with that quote",
       Trim({.signature = true}),
       {"> > Bob's point", "> > -- ", "> > Bob", ">", "> My answer", "> -- ", "> Ann"},
       {"> > Bob's point", ">", "> My answer"}},
      {"a dash line that is no signature stays",
       Trim({.signature = true}),
       {"> --- not this", "> -- and not this", "> ---"},
       {"> --- not this", "> -- and not this", "> ---"}},
      {"tearline and Origin of the closing block",
       Trim({.tearline = true, .origin = true}),
       {" JR> Bye", " JR> ", " JR> --- GoldED+/LNX 1.1.5", " JR>  * Origin: The Perch (7:314/159)"},
       {" JR> Bye", " JR> "}},
      {"a tearline inside the message stays",
       Trim({.tearline = true}),
       {"---", "more text", "---"},
       {"---", "more text"}},
      {"the tagline before the tearline",
       Trim({.tearline = true, .tagline = true}),
       {"Bye", "... Polly wants a cracker", "--- Editor"},
       {"Bye"}},
      {"a line starting with dots inside the message stays",
       Trim({.tagline = true}),
       {"... and then", "it flew off"},
       {"... and then", "it flew off"}},
      {"kludges anywhere, SEEN-BY and PATH at the end",
       Trim({.kludges = true}),
       {"\x01MSGID: 7:314/159 1234", "Hi", "PATH: in the text", "Bye", "SEEN-BY: 314/159",
        "\x01PATH: 314/159",
        ("> \x01"
         "CHRS: CP437")},
       {"Hi", "PATH: in the text", "Bye"}},
      {"the closing block left whole when its trims are off",
       Trim({.origin = true}),
       {"Bye", "--- Editor", " * Origin: x (1:2/3)", "SEEN-BY: 1/2"},
       {"Bye", "--- Editor", "SEEN-BY: 1/2"}},
      {"blank quoted lines at the end",
       Trim({.blank_end = true}),
       {"> Hi", "", "> Bye", ">", "> ", "", " JR>  "},
       {"> Hi", "", "> Bye"}},
      {"trims, then wrapping",
       {.long_lines = LongLines::kWrap,
        .width = 20,
        .trims = {.signature = true, .tearline = true, .origin = true, .blank_end = true}},
       {"> aaaa bbbb cccc dddd eeee", ">", "> -- ", "> sig", "> --- tear", ">  * Origin: o"},
       {"> aaaa bbbb cccc", "> dddd eeee"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeQuote(c.lines, c.shape), c.shaped);
  }
}

TEST(ShapeQuote, CountsCharactersNotBytesInUtf8) {
  const std::string word = "caf\xc3\xa9";                              // 4 characters, 5 bytes
  const MessageLines lines = {"> " + word + " " + word + " " + word};  // 16 characters
  EXPECT_EQ(ShapeQuote(lines, Wrap(16), true), lines);
  EXPECT_EQ(ShapeQuote(lines, Wrap(16), false),
            (MessageLines{"> " + word + " " + word, "> " + word}));
}

TEST(ShapeForStyle, TheWindowWrapsToItsBox) {
  EXPECT_EQ(ShapeForStyle(Wrap(75), QuoteStyle::kWindow).width, 73);
  EXPECT_EQ(ShapeForStyle(Wrap(60), QuoteStyle::kWindow).width, 60);
  EXPECT_EQ(ShapeForStyle(Wrap(75), QuoteStyle::kSimple).width, 75);
  EXPECT_EQ(ShapeForStyle(QuoteShape{}, QuoteStyle::kWindow).width, 75);
}

// A message file with CR LF line ends and one with LF ends shape alike.
TEST(ShapeQuote, CrLfAndLfFilesAlike) {
  const QuoteShape shape{
      .long_lines = LongLines::kWrap, .width = 20, .trims = {.signature = true, .blank_end = true}};
  const MessageLines expected = {" JR> one two three", " JR> four five six", " JR> seven"};
  for (const char* ends : {"\r\n", "\n"}) {
    SCOPED_TRACE(ends[0] == '\r' ? "CR LF" : "LF");
    testing::QuotingRig rig;
    const std::string e = ends;
    rig.WriteFile("WORK/OLD.MSG", " JR> one two three four five six seven" + e + " JR> " + e +
                                      " JR> -- " + e + " JR> Joe" + e);
    EXPECT_EQ(ShapeQuote(LoadMessage(rig.files(), rig.names), shape), expected);
  }
}

}  // namespace
}  // namespace parrotly

// SPDX-License-Identifier: MIT
// The one composer as each program drives it: the classic reply file (code
// page 437, CR LF ends), parrotly-mm (its reply in code page 437 or Latin-1)
// and parrotly-mail (the reader's mark known, the locale's charset).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_lines.h"
#include "console/visible_text.h"
#include "driver/run_settings.h"
#include "mail/compose.h"
#include "multimail/charset.h"
#include "multimail/reply_menu.h"
#include "quoting/reply_writer.h"
#include "readers/settings_reader.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

enum class Program { kClassic, kMultiMail, kMail };

std::string Repeat(int n, std::string_view piece) {
  std::string text;
  for (; n > 0; --n) text += piece;
  return text;
}

const char* NameOf(Program program) {
  switch (program) {
    case Program::kClassic:
      return "parrotly";
    case Program::kMultiMail:
      return "parrotly-mm";
    case Program::kMail:
      break;
  }
  return "parrotly-mail";
}

ReplySettings Settings(const std::string& text, bool front_end) {
  const SettingsRead read = ReadSettings(text, "p.conf");
  EXPECT_TRUE(read.problems.empty());
  return text.empty() ? ReplySettings{} : SettingsFor(read.settings, front_end);
}

// The reply each program writes of the quote, with LF line ends.
std::string ReplyOf(Program program, QuoteStyle style, const std::string& author,
                    const std::vector<std::string>& quote, const ReplySettings& settings,
                    const ReplyCharset& charset) {
  switch (program) {
    case Program::kClassic: {
      testing::QuotingRig rig;
      rig.header = Header{.FromName = author};
      rig.lines = quote;
      WriteReply(rig.files(), rig.names, style, rig.header, rig.lines, settings);
      std::string text;
      for (const std::string& line : SplitLines(rig.Reply().value_or(""))) text += line + "\n";
      return text;
    }
    case Program::kMultiMail: {
      const std::string text = JoinLines(quote);
      const multimail::MarkedReply reply{.header = Header{.FromName = author}, .quote = text};
      return multimail::ComposeReply(
          style, reply, multimail::ReplyCharsetOf(multimail::MailCharset::kCp437), settings);
    }
    case Program::kMail:
      break;
  }
  const std::string text = JoinLines(quote);
  mail::MarkedFile file;
  file.mark = "> ";
  file.quote = text;
  return mail::ComposeReply(style, file, Header{.FromName = author}, charset, settings);
}

// The column (from 1) of the last character of a line as a terminal shows
// it: tabs to the next multiple of 8, a wide character two columns.
int LastColumn(std::string_view line, bool utf8) {
  return static_cast<int>(DisplayColumns(line, utf8));
}

// Every row of the Window box but the caption's top row ends in column 77,
// in every program, whatever tabs and characters its text holds.
TEST(Composer, TheWindowsRightSideStandsInColumn77) {
  struct Case {
    const char* name;
    std::string author;
    std::vector<std::string> quote;
    std::string settings;
  };
  const std::vector<Case> cases = {
      {"a wrapped line that starts with a tab",
       "Joe Ramirez",
       {"\tTabs stay as they are in the reply.", "> \tand here"},
       "long-lines = wrap\n"},
      {"a tab inside a wrapped line", "Joe", {"> one\ttwo\tthree"}, "long-lines = wrap\n"},
      {"a word wider than the box goes on in the next row",
       "Joe",
       {"> " + std::string(100, 'x'), "> short"},
       "long-lines = wrap\nwidth = 60\n"},
      {"wide characters in the name and the text, and a wide line that goes on",
       "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e",
       {"> \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "> " + Repeat(50, "\xe6\x96\x87")},
       ""},
      {"an accented name and text in UTF-8",
       "Jos\xc3\xa9 Ram\xc3\xadrez",
       {"> caf\xc3\xa9 cr\xc3\xa8me"},
       "long-lines = wrap\n"},
  };
  for (const Case& c : cases) {
    for (const Program program : {Program::kClassic, Program::kMultiMail, Program::kMail}) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(program));
      const bool utf8 = program == Program::kMail;
      const std::string reply = ReplyOf(program, QuoteStyle::kWindow, c.author, c.quote,
                                        Settings(c.settings, program != Program::kClassic),
                                        utf8 ? kUtf8Charset : kCodePage437);
      const std::vector<std::string> rows = SplitLines(reply);
      ASSERT_GE(rows.size(), 5u) << reply;
      for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(LastColumn(rows[i], utf8), 77) << rows[i];
      }
      EXPECT_EQ(rows.back(), "");
    }
  }
}

// parrotly-mm's reply is the classic file's, line for line, with settings
// as without; parrotly-mail's differs only where it knows more: the reader's
// mark, which its box leaves out, and long lines kept whole.
TEST(Composer, TheProgramsWriteTheSameReply) {
  const std::vector<std::string> quote = {
      "> Last week you asked what the flock on my balcony eats once the frost sets in",
      "> \tTabs stay.", ">", "> -- ", "> Joe"};
  for (const std::string& text :
       {std::string(), std::string("long-lines = wrap\nwidth = 40\ntrim = signature\n"),
        std::string("[style Own]\nheader = {first} wrote:\nheader =\n")}) {
    const ReplySettings settings = Settings(text, true);
    for (const QuoteStyle style :
         {QuoteStyle::kSimple, QuoteStyle::kFunny, QuoteStyle::kWindow, QuoteStyle::kNone}) {
      SCOPED_TRACE(text + ", style " + std::to_string(static_cast<int>(style)));
      EXPECT_EQ(ReplyOf(Program::kMultiMail, style, "Joe Ramirez", quote, settings, {}),
                ReplyOf(Program::kClassic, style, "Joe Ramirez", quote, settings, {}));
      if (style != QuoteStyle::kWindow && !text.empty()) {
        EXPECT_EQ(ReplyOf(Program::kMail, style, "Joe Ramirez", quote, settings, kUtf8Charset),
                  ReplyOf(Program::kClassic, style, "Joe Ramirez", quote, settings, {}));
      }
    }
  }
}

}  // namespace
}  // namespace parrotly

// SPDX-License-Identifier: MIT
#include "multimail/reply_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text_files.h"
#include "multimail/charset.h"
#include "quoting/reply_writer.h"
#include "readers/settings_reader.h"
#include "tests/support/fake_console.h"
#include "tests/support/host_file_system.h"
#include "tests/support/temp_dir.h"

namespace parrotly::multimail {
namespace {

using parrotly::testing::RecordingDisplay;
using parrotly::testing::ScriptedKeyboard;

// MultiMail's two charsets as the reply has them: code page 437's box
// characters, or Latin-1's ASCII box.
ReplyCharset Charset(bool box_characters) {
  return ReplyCharsetOf(box_characters ? MailCharset::kCp437 : MailCharset::kLatin1);
}

MarkedReply Reply() {
  MarkedReply reply;
  reply.from = "Ann";
  reply.to = "Bob";
  reply.subject = "Tea";
  reply.lines = {" AB> 1. Hello", "", " AB> a\rb"};
  return reply;
}

std::string RowText(const Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(frame.At(row, column).code);
  }
  return text;
}

TEST(PickStyle, KeysAtTheMenu) {
  struct Case {
    const char* name;
    std::string keys;
    std::optional<QuoteStyle> style;
  };
  const Case cases[] = {
      {"a style at once", "2", QuoteStyle::kFunny},
      {"a style after its preview", "5n3y", QuoteStyle::kWindow},
      {"Ctrl+C at the first menu",
       "\x03"
       "1",
       std::nullopt},
      {"Ctrl+C at the example menu", "5\x03", std::nullopt},
      {"Ctrl+C at the question", "54\x03y", std::nullopt},
      {"the keys run out", "5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDisplay display;
    ScriptedKeyboard keyboard;
    keyboard.Type(c.keys);
    EXPECT_EQ(PickStyle(display, keyboard, Reply(), kCodePage437), c.style);
  }
}

TEST(PickStyle, ShowsTheClassicScreenWithTheReply) {
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.Type("51");
  keyboard.ThenType("y");
  ASSERT_EQ(PickStyle(display, keyboard, Reply(), kCodePage437), QuoteStyle::kSimple);
  // The Simple preview, below the banner.
  ASSERT_FALSE(display.frames.empty());
  const Frame& preview = display.frames[display.frames.size() - 2];
  EXPECT_NE(RowText(preview, 3).find("Parrotly v1.0"), std::string::npos);
  EXPECT_EQ(RowText(preview, 8).substr(0, 43), "Quoting Ann in a message to Bob, re: Tea   ");
  EXPECT_EQ(RowText(preview, 10).substr(0, 15), " AB> 1. Hello  ");
}

// The fields and lines of MultiMail's file are data on the screen too: codes
// that would move the cursor or ring show as glyphs where they stand.
TEST(PickStyle, ThePreviewShowsCodesAsGlyphs) {
  MarkedReply reply = Reply();
  reply.from =
      "Joe\x1d\x1d\x1d"
      "Ann";
  reply.lines = {"\a\a\a bells", " AB> a\rb"};
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.Type("51");
  keyboard.ThenType("y");
  ASSERT_EQ(PickStyle(display, keyboard, reply, kCodePage437), QuoteStyle::kSimple);
  ASSERT_GE(display.frames.size(), 2u);
  const Frame& preview = display.frames[display.frames.size() - 2];
  const auto starts = [&](int row, const std::string& text) {
    return RowText(preview, row).substr(0, text.size()) == text;
  };
  EXPECT_TRUE(starts(8, "Quoting " + reply.from + " in a message to Bob, re: Tea "));
  EXPECT_TRUE(starts(10, reply.lines[0] + " "));
  EXPECT_TRUE(starts(11, reply.lines[1] + " "));
  EXPECT_EQ(display.beeps, 0);
}

TEST(PickStyle, TheWindowPreviewHasTheReplysBoxCharacters) {
  for (const bool box_characters : {true, false}) {
    SCOPED_TRACE(box_characters ? "code page 437" : "ASCII");
    RecordingDisplay display;
    ScriptedKeyboard keyboard;
    keyboard.Type("53");
    keyboard.ThenType("y");
    ASSERT_EQ(PickStyle(display, keyboard, Reply(), Charset(box_characters)), QuoteStyle::kWindow);
    const Frame& preview = display.frames[display.frames.size() - 2];
    EXPECT_EQ(RowText(preview, 9).substr(0, 17),
              box_characters ? "\xc9\xcd\xcd\xcd\xb9 Ann said: \xcc" : "+===+ Ann said: +");
  }
}

TEST(ComposeReply, EachStyleWithLineFeeds) {
  struct Case {
    const char* name;
    QuoteStyle style;
    bool box_characters;
    std::string text;
  };
  const std::string quoted = " AB> 1. Hello\n\n AB> a\rb\n";
  const std::string ascii_box =
      "    +" + std::string(11, '=') + "+\n" + "+===+ Ann said: +" + std::string(59, '=') + "+\n" +
      "|   +" + std::string(11, '=') + "+" + std::string(59, ' ') + "|\n" + "| > 1. Hello" +
      std::string(64, ' ') + "|\n" + "|" + std::string(75, ' ') + "|\n" +
      // A CR inside a line starts the file's column count again.
      "| > a\rb" + std::string(75, ' ') + "|\n" + "+" + std::string(75, '=') + "+\n\n";
  const Case cases[] = {
      {"Simple", QuoteStyle::kSimple, true,
       "Quoting Ann in a message to Bob, re: Tea\n\n" + quoted},
      {"Funny", QuoteStyle::kFunny, true,
       "In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame\n"
       "[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring\n"
       "[ ] cheap shot [ ] ludicrous attempt at intelligent communication,\n"
       "addressed to Bob regarding the (check one) [ ] mundane [ ] trite\n"
       "[ ] illegal [ ] funny [ ] VERY serious subject of \"Tea\",\n"
       "these pearls of wisdom flowed from Ann'S lips:\n\n" +
           quoted},
      {"None", QuoteStyle::kNone, true, quoted},
      {"Window in ASCII", QuoteStyle::kWindow, false, ascii_box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposeReply(c.style, Reply(), Charset(c.box_characters)), c.text);
  }
}

TEST(ComposeReply, KeepsEveryLinePastThe200th) {
  MarkedReply reply = Reply();
  reply.lines.assign(203, std::string(80, 'q'));
  reply.lines[200] = "line 201 stays whole " + std::string(80, 'x');
  const std::string text = ComposeReply(QuoteStyle::kNone, reply, kCodePage437);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += std::string(75, 'q') + "\n";
  expected += reply.lines[200] + "\n" + reply.lines[201] + "\n" + reply.lines[202] + "\n";
  EXPECT_EQ(text, expected);
}

// The reply is the classic reply file's bytes, with LF for its CR LF ends:
// CRs inside and at the end of lines, bytes past 127, tabs, names short and
// long, lines past the 200th.
TEST(ComposeReply, IsTheClassicReplyFileWithLineFeeds) {
  struct Case {
    const char* name;
    MarkedReply reply;
  };
  MarkedReply long_reply;
  long_reply.from = std::string(70, 'N');
  for (int i = 0; i < 205; ++i)
    long_reply.lines.push_back(std::string(80, static_cast<char>('a' + i % 26)));
  const Case cases[] = {
      {"control bytes", Reply()},
      {"CRs", MarkedReply{"A\rB", "T", "S\r", "", {"ends\r", "\rstarts", "mid\rdle\r\r", "x"}}},
      {"tabs and high bytes",
       MarkedReply{"Jos\x82", "", "\t", "", {"\tquoted\t", std::string(90, '\xcd')}}},
      {"long", long_reply},
  };
  for (const Case& c : cases) {
    for (const QuoteStyle style :
         {QuoteStyle::kSimple, QuoteStyle::kFunny, QuoteStyle::kWindow, QuoteStyle::kNone}) {
      for (const bool box : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", style " + std::to_string(static_cast<int>(style)) +
                     (box ? ", box" : ", ASCII"));
        parrotly::testing::TempDir dir;
        parrotly::testing::HostFileSystem host(dir.path(), dir.path());
        TextFiles files(host);
        MessageLines held = c.reply.lines;
        if (held.size() > 200) held.resize(200);
        files.OpenOutput("REPLY.TXT", 3);
        ChannelOutput channel(files, 3);
        WriteReply(
            channel, style,
            Header{.ToName = c.reply.to, .FromName = c.reply.from, .Subject = c.reply.subject},
            QuoteSource{.lines = held}, Charset(box));
        files.CloseChannel(3);
        std::string classic;
        const std::string file = dir.Read("reply.txt");
        for (std::size_t i = 0; i < file.size(); ++i) {
          if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
          classic += file[i];
        }
        for (std::size_t i = 200; i < c.reply.lines.size(); ++i) classic += c.reply.lines[i] + "\n";
        EXPECT_EQ(ComposeReply(style, c.reply, Charset(box)), classic);
      }
    }
  }
}

// With settings: an own style naming the area, the 200 lines shaped (the
// long one wrapped with its mark, the signature gone), the rest as they were.
TEST(ComposeReply, WithSettings) {
  const SettingsRead read = ReadSettings(
      "long-lines = wrap\nwidth = 30\ntrim = signature\n"
      "[style Area]\nheader = {initials} in {area} on {date}:\nheader =\n",
      "p.conf");
  ASSERT_TRUE(read.problems.empty());
  MarkedReply reply = Reply();
  reply.from = "Ann Bee";
  reply.area = "Main Board";
  reply.date = "12-20-26 10:00";
  reply.lines = {" AB> one two three four five six seven", " AB> --", " AB> Ann"};
  EXPECT_EQ(
      ComposeReply(ReplyStyle::Own(0), reply, kCodePage437, read.settings.reply),
      "AB in Main Board on 12-20-26 10:00:\n\n AB> one two three four five\n AB> six seven\n");

  reply.lines.assign(201, " AB> x");
  reply.lines[199] = " AB> --";
  reply.lines[200] = " AB> line 201 " + std::string(40, 'x');
  std::string expected = "AB in Main Board on 12-20-26 10:00:\n\n";
  for (int i = 0; i < 199; ++i) expected += " AB> x\n";
  expected += reply.lines[200] + "\n";
  EXPECT_EQ(ComposeReply(ReplyStyle::Own(0), reply, kCodePage437, read.settings.reply), expected);
}

// The own styles on the menu; key 6 picks the first.
TEST(PickStyle, OwnStyles) {
  const SettingsRead read = ReadSettings("[style Mine]\nheader = {from}\n", "p.conf");
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.ThenType("6");
  EXPECT_EQ(PickStyle(display, keyboard, Reply(), kCodePage437, read.settings.reply),
            ReplyStyle::Own(0));
  ASSERT_FALSE(display.frames.empty());
  EXPECT_EQ(RowText(display.frames[0], 11).substr(0, 18), "         [6]  Mine");
}

}  // namespace
}  // namespace parrotly::multimail

// SPDX-License-Identifier: MIT
#include "multimail/reply_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text_files.h"
#include "console/text_lines.h"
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
  return MarkedReply{.header = Header{.ToName = "Bob", .FromName = "Ann", .Subject = "Tea"},
                     .quote = " AB> 1. Hello\n\n AB> a\rb\n"};
}

// The menus as parrotly-mm runs them: on what the screen shows of the reply.
std::optional<ReplyStyle> Picked(Display& display, Keyboard& keyboard, const MarkedReply& reply,
                                 MailCharset charset = MailCharset::kCp437,
                                 const ReplySettings& settings = {}) {
  return PickStyle(display, keyboard, ShownOnScreen(reply, charset), settings);
}

// Rows and columns count from 1. The codes come back as raw bytes, so box characters can be
// compared with \x escapes, and the text is as wide as the screen.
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
  // In the keys, 5 leads to the example menu, a style's key there shows its preview, and y accepts
  // it. The key after a Ctrl+C shows whether the menu really ended. The \x03 stands apart from the
  // 1 because a hex escape takes in the hex digits that follow.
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
    EXPECT_EQ(Picked(display, keyboard, Reply()), c.style);
  }
}

TEST(PickStyle, ShowsTheClassicScreenWithTheReply) {
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.Type("51");
  keyboard.ThenType("y");
  ASSERT_EQ(Picked(display, keyboard, Reply()), QuoteStyle::kSimple);
  // The Simple preview, below the banner.
  ASSERT_FALSE(display.frames.empty());
  // The preview is one frame before the last: another frame is recorded after it by the time the
  // style is returned.
  const Frame& preview = display.frames[display.frames.size() - 2];
  EXPECT_NE(RowText(preview, 3).find("Parrotly v1.0"), std::string::npos);
  // The heading has 40 characters, so the 43 compared take in three blanks and show that nothing
  // follows it. A blank row under it puts the first quoted line on row 10.
  EXPECT_EQ(RowText(preview, 8).substr(0, 43), "Quoting Ann in a message to Bob, re: Tea   ");
  EXPECT_EQ(RowText(preview, 10).substr(0, 15), " AB> 1. Hello  ");
}

// The fields and lines of MultiMail's file are data on the screen too: codes
// that would move the cursor or ring show as glyphs where they stand.
TEST(PickStyle, ThePreviewShowsCodesAsGlyphs) {
  MarkedReply reply = Reply();
  // The literal is split because the A of Ann is a hex digit and would otherwise become part of
  // the last \x1d escape.
  reply.header.FromName =
      "Joe\x1d\x1d\x1d"
      "Ann";
  const std::string lines[] = {"\a\a\a bells", " AB> a\rb"};
  const std::string quote = JoinLines({lines[0], lines[1]});
  reply.quote = quote;
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.Type("51");
  keyboard.ThenType("y");
  ASSERT_EQ(Picked(display, keyboard, reply), QuoteStyle::kSimple);
  // Sizes are unsigned, so with fewer than two frames the subtraction below would wrap round to a
  // huge index.
  ASSERT_GE(display.frames.size(), 2u);
  const Frame& preview = display.frames[display.frames.size() - 2];
  // Each expected text ends in a blank, which shows that the line stops there. Finding the two
  // quoted lines on rows 10 and 11 shows that the CR started no row of its own.
  const auto starts = [&](int row, const std::string& text) {
    return RowText(preview, row).substr(0, text.size()) == text;
  };
  EXPECT_TRUE(starts(8, "Quoting " + reply.header.FromName + " in a message to Bob, re: Tea "));
  EXPECT_TRUE(starts(10, lines[0] + " "));
  EXPECT_TRUE(starts(11, lines[1] + " "));
  EXPECT_EQ(display.beeps, 0);
}

TEST(PickStyle, TheWindowPreviewHasTheReplysBoxCharacters) {
  for (const bool box_characters : {true, false}) {
    SCOPED_TRACE(box_characters ? "code page 437" : "ASCII");
    RecordingDisplay display;
    ScriptedKeyboard keyboard;
    keyboard.Type("53");
    keyboard.ThenType("y");
    ASSERT_EQ(Picked(display, keyboard, Reply(),
                     box_characters ? MailCharset::kCp437 : MailCharset::kLatin1),
              QuoteStyle::kWindow);
    const Frame& preview = display.frames[display.frames.size() - 2];
    // Row 9 is the second row of the window, with the title in it: 5 characters for the left
    // piece, 11 for " Ann said: " and 1 for the right piece make the 17 compared.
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
  // The rows are 77 columns wide: a border, 75 inside and a border. " > 1. Hello", without the
  // initials AB, has 11 characters, so 64 blanks fill it up. In the row with the CR, b takes
  // column 1 and the 75 blanks take columns 2 to 76, which puts the bar in column 77 again.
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
  MessageLines lines(203, std::string(80, 'q'));
  // Index 200 is the 201st line. It has 21 + 80 = 101 characters, well past the 75 that the first
  // 200 lines are cut to, and the two 80-character lines after it stay whole as well.
  lines[200] = "line 201 stays whole " + std::string(80, 'x');
  const std::string quote = JoinLines(lines);
  MarkedReply reply = Reply();
  reply.quote = quote;
  const std::string text = ComposeReply(QuoteStyle::kNone, reply, kCodePage437);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += std::string(75, 'q') + "\n";
  expected += lines[200] + "\n" + lines[201] + "\n" + lines[202] + "\n";
  EXPECT_EQ(text, expected);
}

// The reply is the classic reply file's bytes, with LF for its CR LF ends:
// CRs inside and at the end of lines, bytes past 127, tabs, names short and
// long, lines past the 200th.
TEST(ComposeReply, IsTheClassicReplyFileWithLineFeeds) {
  struct Case {
    const char* name;
    Header header;
    std::string quote;  // as the file has it
  };
  MessageLines long_lines;
  // The letter changes from line to line, so a lost or swapped line shows: index 200, the first
  // past the limit, has 's', as 200 % 26 is 18.
  for (int i = 0; i < 205; ++i)
    long_lines.push_back(std::string(80, static_cast<char>('a' + i % 26)));
  const Case cases[] = {
      {"control bytes", Reply().header, std::string(Reply().quote)},
      // A CR before a LF ends the line; the others are the line's.
      {"CRs", Header{.ToName = "T", .FromName = "A\rB", .Subject = "S\r"},
       "ends\r\r\n\rstarts\nmid\rdle\r\r\r\nx\r"},
      {"tabs and high bytes", Header{.ToName = "", .FromName = "Jos\x82", .Subject = "\t"},
       "\tquoted\t\n" + std::string(90, '\xcd') + "\n"},
      {"long", Header{.FromName = std::string(70, 'N')}, JoinLines(long_lines)},
  };
  for (const Case& c : cases) {
    const MarkedReply reply{.header = c.header, .quote = c.quote};
    const MessageLines lines = SplitLines(c.quote);
    for (const QuoteStyle style :
         {QuoteStyle::kSimple, QuoteStyle::kFunny, QuoteStyle::kWindow, QuoteStyle::kNone}) {
      for (const bool box : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", style " + std::to_string(static_cast<int>(style)) +
                     (box ? ", box" : ", ASCII"));
        parrotly::testing::TempDir dir;
        parrotly::testing::HostFileSystem host(dir.path(), dir.path());
        TextFiles files(host);
        MessageLines held = lines;
        // WriteReply gets at most 200 lines; those past them are added to the expected text
        // further down, uncut and with plain line feeds.
        if (held.size() > 200) held.resize(200);
        files.OpenOutput("REPLY.TXT", 3);
        ChannelOutput channel(files, 3);
        WriteReply(channel, style, c.header, QuoteSource{.lines = held}, Charset(box));
        files.CloseChannel(3);
        std::string classic;
        const std::string file = dir.Read("reply.txt");
        for (std::size_t i = 0; i < file.size(); ++i) {
          // Drops a CR just when a LF comes right after it. A line "ends\r" is in the file as
          // "ends\r\r\n": the first CR is followed by a CR and stays, the second goes.
          if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
          classic += file[i];
        }
        for (std::size_t i = 200; i < lines.size(); ++i) classic += lines[i] + "\n";
        EXPECT_EQ(ComposeReply(style, reply, Charset(box)), classic);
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
  reply.header.FromName = "Ann Bee";
  reply.header.Area = "Main Board";
  reply.header.Date = "12-20-26 10:00";
  // With its mark the line up to "five" has 28 characters, and "six" would bring it to 32, past
  // the width of 30, so it moves down and the mark is repeated. The -- line starts the signature,
  // which goes together with the name under it. AB in the heading comes from the initials of Ann
  // Bee.
  reply.quote = " AB> one two three four five six seven\n AB> --\n AB> Ann\n";
  EXPECT_EQ(
      ComposeReply(ReplyStyle::Own(0), reply, kCodePage437, read.settings.reply),
      "AB in Main Board on 12-20-26 10:00:\n\n AB> one two three four five\n AB> six seven\n");

  MessageLines lines(201, " AB> x");
  // The signature mark is the 200th line, the last one shaped. The line after it is kept although
  // it follows the mark, and at 54 characters it stays unwrapped, because the settings do not
  // reach past the 200th.
  lines[199] = " AB> --";
  lines[200] = " AB> line 201 " + std::string(40, 'x');
  const std::string quote = JoinLines(lines);
  reply.quote = quote;
  std::string expected = "AB in Main Board on 12-20-26 10:00:\n\n";
  for (int i = 0; i < 199; ++i) expected += " AB> x\n";
  expected += lines[200] + "\n";
  EXPECT_EQ(ComposeReply(ReplyStyle::Own(0), reply, kCodePage437, read.settings.reply), expected);
}

// The own styles on the menu; key 6 picks the first.
TEST(PickStyle, OwnStyles) {
  const SettingsRead read = ReadSettings("[style Mine]\nheader = {from}\n", "p.conf");
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  keyboard.ThenType("6");
  // Own styles count from 0 while their keys start at 6, after the four built-in styles and the 5
  // that leads to the examples.
  EXPECT_EQ(Picked(display, keyboard, Reply(), MailCharset::kCp437, read.settings.reply),
            ReplyStyle::Own(0));
  ASSERT_FALSE(display.frames.empty());
  EXPECT_EQ(RowText(display.frames[0], 11).substr(0, 18), "         [6]  Mine");
}

}  // namespace
}  // namespace parrotly::multimail

// SPDX-License-Identifier: MIT
#include "quoting/reply_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "quoting/style_menu.h"
#include "quoting/window_style.h"
#include "tests/quoting/expected_quoting.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

using testing::Framed;
using testing::Funny;
using testing::Join;
using testing::Lines;
using testing::QuotingRig;
using testing::Repeat;

// Checks the exact bytes of the reply file for the four quote styles. A test gives a QuotingRig
// its header and lines, runs Write with a style number or MenuThenWrite with typed keys, and
// compares Reply() with an expected string. FileCase is one row of the table test and gets a rig
// of its own. Most Window expectations come from box::Rows; one test spells the same box out in
// bytes, which ties that helper to fixed output as well. The remaining tests cover replacing a
// file, a missing directory and the way from menu to file.
struct FileCase {
  const char* name;
  int style;
  Header header;
  std::vector<std::string> lines;
  std::string bytes;
};

TEST(WriteReply, WritesEachStyleExactly) {
  const Header ann{"All", "Ann", "Lunch"};
  const Header none{"", "", ""};
  const std::string long_from = Repeat(89, 'F');  // makes a Simple line of 120
  const std::string l75 = Repeat(75, 'a');
  // The '!' is the 76th character. The Simple reply is expected to end this line after 75, so the
  // mark must be gone, while l75 passes whole.
  const std::string l76 = Repeat(75, 'b') + "!";
  const std::string odd = "\ttab\x82\xB0\xFF  trailing  ";
  // 62 is the longest name box::Rows can take: it draws 62 - n strokes right of the name, here
  // none, and a longer name would make that count negative before its cast to size_t.
  const std::string name62 = Repeat(62, 'N');
  // In the Window rows the first three characters of a line and all after the 76th are dropped:
  // "abcd" leaves "d", and lines of 76 and of 80 characters both leave 73.
  const std::vector<FileCase> cases = {
      {"Simple",
       1,
       ann,
       {"hello", "", "bye"},
       Lines({"Quoting Ann in a message to All, re: Lunch", "", "hello", "", "bye"})},
      {"Funny", 2, ann, {"hello"}, Lines(Join(Funny("All", "Ann", "Lunch"), {"", "hello"}))},
      {"None", 4, ann, {"hello", "bye"}, Lines({"hello", "bye"})},
      {"Window",
       3,
       ann,
       {"1. Hello", "2. Bye"},
       Lines(testing::box::Rows("Ann", {"Hello", "Bye"}))},
      {"Simple, empty fields", 1, none, {}, Lines({"Quoting  in a message to , re: ", ""})},
      {"Funny, empty fields", 2, none, {}, Lines(Join(Funny("", "", ""), {""}))},
      {"Window, empty name", 3, none, {}, Lines(testing::box::Rows("", {}))},
      {"None, no lines: an empty file", 4, ann, {}, ""},
      {"Simple line of 120 characters",
       1,
       {"T", long_from, "S"},
       {},
       Lines({"Quoting " + long_from + " in a message to T, re: S", ""})},
      {"quotes in the subject",
       2,
       {"T", "F", "say \"hi\""},
       {},
       Lines(Join(Funny("T", "F", "say \"hi\""), {""}))},
      {"lines of 75 and 76 characters",
       1,
       ann,
       {l75, l76},
       Lines({"Quoting Ann in a message to All, re: Lunch", "", l75, Repeat(75, 'b')})},
      {"tabs, high bytes and trailing spaces", 4, {"T ", "F ", "S "}, {odd}, Lines({odd})},
      {"tabs, high bytes and trailing spaces in the header",
       1,
       {"\tT ", "F\xE1 ", "S "},
       {},
       Lines({"Quoting F\xE1  in a message to \tT , re: S ", ""})},
      {"Window, name of 62 characters",
       3,
       {"", name62, ""},
       {"1. x"},
       Lines(testing::box::Rows(name62, {"x"}))},
      {"Window, lines of 3, 4, 76 and 80 characters",
       3,
       ann,
       {"abc", "abcd", Repeat(76, 'w'), Repeat(80, 'e'), ""},
       Lines(testing::box::Rows("Ann", {"", "d", Repeat(73, 'w'), Repeat(73, 'e'), ""}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.header = c.header;
    rig.SetLines(c.lines);

    rig.Write(static_cast<QuoteStyle>(c.style));

    EXPECT_EQ(rig.Reply(), c.bytes);
  }
}

// The worked example of the Window style, byte for byte.
TEST(WriteReply, WindowMatchesTheWorkedExample) {
  QuotingRig rig;
  rig.header.FromName = "Ann";
  rig.SetLines({"1. Hello", "2. Bye"});

  rig.Write(static_cast<QuoteStyle>(3));

  // These bytes are written out instead of taken from box::Rows, so a mistake in that helper
  // cannot appear on both sides of the comparison.
  const std::string tl = "\xC9", tr = "\xBB", bl = "\xC8", br = "\xBC", side = "\xBA";
  const std::string join_left = "\xB9", join_right = "\xCC";
  auto strokes = [](int n) { return Repeat(n, '\xCD'); };
  // With a name of 3 characters the tab is 3 + 8 = 11 wide and 62 - 3 = 59 columns remain to its
  // right. Every row below the lid is 77 wide: the name row is 1 + 3 + 1 + 11 + 1 + 59 + 1, the
  // "Hello" row 1 + 6 + 69 + 1.
  const std::string expected =
      "    " + tl + strokes(11) + tr + "\r\n" +                                               //
      tl + strokes(3) + join_left + " Ann said: " + join_right + strokes(59) + tr + "\r\n" +  //
      side + "   " + bl + strokes(11) + br + Repeat(59, ' ') + side + "\r\n" +                //
      side + " Hello" + Repeat(69, ' ') + side + "\r\n" +                                     //
      side + " Bye" + Repeat(71, ' ') + side + "\r\n" +                                       //
      bl + strokes(75) + br + "\r\n" +                                                        //
      "\r\n";
  EXPECT_EQ(rig.Reply(), expected);
  // The lid is 4 + 13 characters and a line end, 19 bytes; five rows of 77 + 2 follow, then the
  // line end of the empty row.
  EXPECT_EQ(rig.Reply()->size(), 19u + 5 * 79 + 2);
}

// Control characters in a framed line are written but take no column, so the
// right side moves one column further out for each.
TEST(WriteReply, WindowControlCharactersTakeNoColumn) {
  QuotingRig rig;
  rig.header.FromName = "Ann";
  rig.SetLines({"1. a\tb\x01"});

  rig.Write(static_cast<QuoteStyle>(3));

  const auto rows = testing::box::Rows("Ann", {});
  // After the cut "a", tab, "b" and \x01 remain. Only two of them take a column, so 74 - 2 = 72
  // blanks follow, where counting characters would give 70.
  const std::string framed_row = "\xBA a\tb\x01" + Repeat(72, ' ') + "\xBA";
  // Rows without framed texts gives three rows of top, the bottom and the empty row, so the framed
  // row belongs between rows[2] and rows[3].
  EXPECT_EQ(rig.Reply(), Lines({rows[0], rows[1], rows[2], framed_row, rows[3], rows[4]}));
}

TEST(WriteReply, ReplacesALongerExistingFile) {
  QuotingRig rig;
  // The old content is far longer than the new, so a write that did not truncate would leave a
  // tail of z after "X".
  rig.WriteReplyFile(Repeat(1000, 'z'));
  rig.SetLines({"X"});

  rig.Write(static_cast<QuoteStyle>(4));

  EXPECT_EQ(rig.Reply(), "X\r\n");
}

TEST(WriteReply, AMissingWorkDirectoryFailsWithoutAFile) {
  QuotingRig rig;
  rig.names.WorkDir = "C:\\GONE\\";
  try {
    rig.Write(static_cast<QuoteStyle>(1));
    // Reached only if Write returns; without it the test would pass when nothing is thrown.
    ADD_FAILURE() << "a reply file was opened in a missing directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kPathNotFound);
  }
}

// The preview frames copies: accepting a Window preview writes the same file
// as picking Window on the first menu, every line cut once.
TEST(StyleMenu, WindowPreviewLeavesTheLinesAsLoaded) {
  const std::vector<std::string> lines = {"1. Hello world", "2. abcdef", "3. Third line",
                                          "4. Fourth line"};
  const std::string expected = Lines(testing::box::Rows("Bob", Framed(lines)));
  // "3" picks Window on the first menu; the other two go through the example menu and accept the
  // preview with y or Enter. If the preview cut the stored lines, the writer would cut them again
  // and "Hello world" would end up as "lo world".
  for (const char* keys : {"3", "53y", "53\r"}) {
    SCOPED_TRACE(keys);
    QuotingRig rig;
    rig.SetLines(lines);
    rig.keys().Type(keys);

    rig.MenuThenWrite();

    EXPECT_EQ(rig.Reply(), expected);
  }
}

// Each style picked on the first menu is written at once, with no preview.
TEST(StyleMenu, FirstMenuPickWritesAtOnce) {
  const std::vector<std::string> lines = {"one", "two"};
  const std::vector<std::string> expected = {
      Lines({"Quoting Bob in a message to All, re: Lunch", "", "one", "two"}),
      Lines(Join(Funny("All", "Bob", "Lunch"), {"", "one", "two"})),
      Lines(testing::box::Rows("Bob", Framed(lines))),
      Lines(lines),
  };
  for (int style = 1; style <= 4; ++style) {
    SCOPED_TRACE(style);
    QuotingRig rig;
    rig.SetLines(lines);
    rig.keys().Type(std::to_string(style));

    EXPECT_EQ(rig.MenuThenWrite(), static_cast<QuoteStyle>(style));

    EXPECT_EQ(rig.Reply(), expected[static_cast<size_t>(style - 1)]);
    // A preview would have to wait for an answer after the one typed key, and that wait would
    // leave a frame.
    EXPECT_TRUE(rig.frames().empty());
    // Finish after the pick is the driver's
    // (MainSequence.TypicalRunReadsEverythingAndWritesTheReply).
  }
}

}  // namespace
}  // namespace parrotly

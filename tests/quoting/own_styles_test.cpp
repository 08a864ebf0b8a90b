// SPDX-License-Identifier: MIT
// The user's own styles on the menus (keys 6 to 9), in the preview and in the
// reply; built-in styles hidden; and the shaped quote in preview and reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "quoting/own_style.h"
#include "quoting/reply_writer.h"
#include "quoting/style_menu.h"
#include "readers/settings_reader.h"
#include "tests/quoting/expected_quoting.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

using testing::Join;
using testing::Lines;
using testing::PreviewFrame;
using testing::QuotingRig;
using testing::Spaces;
using testing::TrimmedRowText;

// Settings as a file gives them.
ReplySettings FromFile(const std::string& text) {
  const SettingsRead read = ReadSettings(text, "test.conf");
  EXPECT_EQ(read.problems, std::vector<SettingsProblem>{});
  return read.settings.reply;
}

// Each name becomes a section with the name as its one header line: {"A", "B"} gives "[style A]",
// "header = A", "[style B]", "header = B". The order counts, because the first style gets key 6
// and index 0 in ReplyStyle::Own, the second key 7 and index 1.
std::string Styles(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += "[style " + name + "]\nheader = " + name + "\n";
  return text;
}

// A menu row as the menus draw it: the left item from column 10, the right
// one from column 42; an empty label leaves that side out.
std::string ItemRow(const std::string& left, const std::string& right = {}) {
  // The blanks are one fewer than the column: 9 before column 10, and padding up to 41 before
  // column 42. A left item may take 31 characters and still leave one blank before the right one;
  // the longest used here, "[6]  " and 26 letters, takes just that.
  std::string row = left.empty() ? std::string() : Spaces(9) + left;
  if (!right.empty()) row += Spaces(41 - static_cast<int>(row.size())) + right;
  return row;
}

const std::string kRow9 = ItemRow("[1]  Simple", "[2] Funny (check one [ ])");
const std::string kRow10 = ItemRow("[3]  Window", "[4] None");
const std::string kShowExamples = ItemRow("[5]  Show Examples");
const std::string kMenuPrompt = "      Which style? _";
const std::string kExamplePrompt = Spaces(9) + "Which style? _";

std::vector<std::string> Rows(const Frame& frame, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(TrimmedRowText(frame, row));
  return rows;
}

// The two lists are compared whole with what Rows gives for rows 9 to 16, so each needs all eight
// entries, the blank rows at the end too.
struct MenuCase {
  const char* name;
  std::string settings;
  std::vector<std::string> menu;      // rows 9 to 16 of the first menu
  std::vector<std::string> examples;  // rows 9 to 16 of the example menu
};

// Own items fill rows in pairs, left then right, and each new row pushes what is below it down:
// with two styles the prompt is on row 14 of the first menu, with three on row 15. The example
// menu has no Show Examples row, so its prompt is one row higher.
TEST(OwnStyles, TheMenusLayout) {
  // Longer than either place: the left one keeps 26 letters (9 blanks, 5 for the key and 26 make
  // 40 columns) and the right one 35 (41, 4 and 35 make 80). The second name differs only in its
  // 41st character, which the cut drops.
  const std::string long_name(40, 'L');
  const std::vector<MenuCase> cases = {
      {"one own style",
       Styles({"Mine"}),
       {kRow9, kRow10, ItemRow("[6]  Mine"), kShowExamples, "", kMenuPrompt, "", ""},
       {kRow9, kRow10, ItemRow("[6]  Mine"), "", kExamplePrompt, "", "", ""}},
      {"two",
       Styles({"Mine", "Yours"}),
       {kRow9, kRow10, ItemRow("[6]  Mine", "[7] Yours"), kShowExamples, "", kMenuPrompt, "", ""},
       {kRow9, kRow10, ItemRow("[6]  Mine", "[7] Yours"), "", kExamplePrompt, "", "", ""}},
      {"three",
       Styles({"A", "B", "C"}),
       {kRow9, kRow10, ItemRow("[6]  A", "[7] B"), ItemRow("[8]  C"), kShowExamples, "",
        kMenuPrompt, ""},
       {kRow9, kRow10, ItemRow("[6]  A", "[7] B"), ItemRow("[8]  C"), "", kExamplePrompt, "", ""}},
      {"four",
       Styles({"A", "B", "C", "D"}),
       {kRow9, kRow10, ItemRow("[6]  A", "[7] B"), ItemRow("[8]  C", "[9] D"), kShowExamples, "",
        kMenuPrompt, ""},
       {kRow9, kRow10, ItemRow("[6]  A", "[7] B"), ItemRow("[8]  C", "[9] D"), "", kExamplePrompt,
        "", ""}},
      {"long names are cut to their room",
       Styles({long_name, long_name + "2"}),
       {kRow9, kRow10, ItemRow("[6]  " + long_name.substr(0, 26), "[7] " + long_name.substr(0, 35)),
        kShowExamples, "", kMenuPrompt, "", ""},
       {kRow9, kRow10, ItemRow("[6]  " + long_name.substr(0, 26), "[7] " + long_name.substr(0, 35)),
        "", kExamplePrompt, "", "", ""}},
      {"hidden styles leave their places empty",
       "hide = funny window\n" + Styles({"Mine"}),
       {ItemRow("[1]  Simple"), ItemRow("", "[4] None"), ItemRow("[6]  Mine"), kShowExamples, "",
        kMenuPrompt, "", ""},
       {ItemRow("[1]  Simple"), ItemRow("", "[4] None"), ItemRow("[6]  Mine"), "", kExamplePrompt,
        "", "", ""}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.SetLines({"x"});
    const ReplySettings settings = FromFile(c.settings);
    // One frame is kept before the 5 is taken, the first menu, and one when no keys are left, the
    // example menu.
    rig.keys().ThenType("5");
    // No style is chosen in this run: the menu waits for a key after the last one, and that ends
    // it with RunStopped.
    EXPECT_THROW(StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload, kDoubleLineBox, nullptr,
                           settings),
                 RunStopped);
    ASSERT_EQ(rig.frames().size(), 2u);
    EXPECT_EQ(Rows(rig.frames()[0], 9, 16), c.menu);
    EXPECT_EQ(Rows(rig.frames()[1], 9, 16), c.examples);
    EXPECT_EQ(TrimmedRowText(rig.frames()[0], 7), "");
    EXPECT_EQ(TrimmedRowText(rig.frames()[0], 8), "");
  }
}

// An own item is drawn in the built-in items' colours.
TEST(OwnStyles, TheItemsLook) {
  QuotingRig rig;
  rig.SetLines({"x"});
  EXPECT_THROW(StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload, kDoubleLineBox, nullptr,
                         FromFile(Styles({"Mine", "Yours"}))),
               RunStopped);
  ASSERT_EQ(rig.frames().size(), 1u);
  const Frame& frame = rig.frames()[0];
  // Row 11 reads "[6]  Mine" from column 10 and "[7] Yours" from column 42. So columns 10 and 12
  // are brackets, 11 and 43 the key digits, and 15 and 46 the first letters of the names.
  const auto look = [&](int column) { return frame.At(11, column).attribute; };
  EXPECT_EQ(look(10), testing::kYellowOnGreen);
  EXPECT_EQ(look(11), testing::kWhiteOnGreen);
  EXPECT_EQ(look(12), testing::kYellowOnGreen);
  EXPECT_EQ(look(15), testing::kWhiteOnGreen);
  EXPECT_EQ(look(43), testing::kWhiteOnGreen);
  EXPECT_EQ(look(46), testing::kWhiteOnGreen);
}

// Only the keys of items on the menu are taken.
TEST(OwnStyles, TheKeysOfTheItemsShown) {
  struct Case {
    const char* name;
    std::string settings;
    std::string keys;
    ReplyStyle style;
  };
  // An ignored key must leave the menu waiting for the next one. In "987" with two styles, 9 and 8
  // name no item and 7 takes the second. In "5587y" the first 5 opens the example menu, the second
  // 5 and the 8 do nothing there, 7 previews the second style and y takes it. In "541y" the 4 is
  // hidden, so the y answers the preview of 1.
  const std::vector<Case> cases = {
      {"6 and 7 of two", Styles({"A", "B"}), "987", ReplyStyle::Own(1)},
      {"the first", Styles({"A"}), "76", ReplyStyle::Own(0)},
      {"9 of four", Styles({"A", "B", "C", "D"}), "09", ReplyStyle::Own(3)},
      {"hidden keys are ignored", "hide = simple funny\n", "12963", QuoteStyle::kWindow},
      {"on the example menu, through a preview", Styles({"A", "B"}), "5587y", ReplyStyle::Own(1)},
      {"a hidden style is not previewed", "hide = none\n", "541y", QuoteStyle::kSimple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.SetLines({"x"});
    rig.keys().Type(c.keys);
    // If the last key were ignored as well, the keys would run out and RunStopped would fail the
    // case, so a returned style proves that the key was taken.
    EXPECT_EQ(StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload, kDoubleLineBox, nullptr,
                        FromFile(c.settings)),
              c.style);
  }
}

// The second, empty header line puts a blank line between the header and the quote. The fields
// stand bare in the text, so with an empty header the words around them stay, and the line becomes
// " () wrote to  in  on  <>:".
const std::string kFriendly =
    "[style Friendly]\n"
    "header = {first} ({initials}) wrote to {to} in {area} on {date} <{address}>:\n"
    "header =\n";

TEST(OwnStyles, PreviewAndReply) {
  struct Case {
    const char* name;
    Header header;
    std::vector<std::string> header_rows;
  };
  const std::vector<Case> cases = {
      {"every field",
       {.ToName = "All",
        .FromName = "Joe ramirez",
        .Subject = "S",
        .Area = "PARROTS",
        .Date = "03 Dec 24",
        .Address = "7:314/159"},
       {"Joe (JR) wrote to All in PARROTS on 03 Dec 24 <7:314/159>:", ""}},
      {"empty fields", {}, {" () wrote to  in  on  <>:", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.header = c.header;
    // The quote has one line more than the preview shows: the preview stops after "3. three", the
    // reply has all four.
    rig.SetLines({"1. one", "2. two", "3. three", "4. four"});
    // 5 and 6 go in one batch and y in the next, so the one frame kept is the preview that waits
    // for y, not the menus before it.
    rig.keys().Type("56");
    rig.keys().ThenType("y");
    const ReplySettings settings = FromFile(kFriendly);
    const ReplyStyle style = StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload,
                                       kDoubleLineBox, nullptr, settings);
    ASSERT_EQ(style, ReplyStyle::Own(0));
    ASSERT_EQ(rig.frames().size(), 1u);
    EXPECT_EQ(testing::Differences(
                  PreviewFrame(Join(c.header_rows, {"1. one", "2. two", "3. three", ""})),
                  rig.frames()[0]),
              "");

    // Own(0) is a place in settings.own_styles, so the reply has to be written with the settings
    // the menu was given.
    WriteReply(rig.files(), rig.names, style, rig.header, rig.lines, settings);
    EXPECT_EQ(rig.Reply(), Lines(Join(c.header_rows, {"1. one", "2. two", "3. three", "4. four"})));
  }
}

// The outer list holds the header's lines, the inner ones their pieces. "\\n" puts a backslash and
// an n in the settings text, which end a line: two of them in a row give an empty line with no
// pieces. A section without a header line gives no lines at all.
TEST(OwnStyles, HeaderLinesAndPieces) {
  const ReplySettings settings =
      FromFile("[style A]\nheader = {from}\\n\\n{subject} -- {to}\n[style Empty]\n");
  const Header header{.ToName = "T", .FromName = "F", .Subject = "S"};
  EXPECT_EQ(OwnHeaderPieces(settings.own_styles[0], header),
            (std::vector<std::vector<std::string>>{{"F"}, {}, {"S", " -- ", "T"}}));
  EXPECT_TRUE(OwnHeaderPieces(settings.own_styles[1], header).empty());
  EXPECT_EQ(FirstName("  Joe  Q. Ramirez "), "Joe");
  EXPECT_EQ(Initials("joe q. ramirez"), "JQR");
  EXPECT_EQ(Initials(""), "");
}

// The header's lines as written: each header line a line, an empty one too,
// and an optional piece only where its field is known (here "A" and "D"
// stand for an area and a date a front end knows).
TEST(OwnStyles, TheHeaderTheTemplateWrites) {
  struct Case {
    const char* name;
    std::string headers;  // the section's header lines
    std::vector<std::string> known;
    std::vector<std::string> unknown;  // no area, date or address
  };
  // In {date:On %, } the % is replaced by the value, and the whole piece goes when the field is
  // empty. A line made of such pieces alone goes with them, so "{area:Area: %}" leaves no empty
  // line. A bare {area} keeps its line, which then comes out empty.
  const std::vector<Case> cases = {
      {"one empty header line is one empty line", "header =\n", {""}, {""}},
      {"two are two", "header =\nheader =\n", {"", ""}, {"", ""}},
      {"none is none", "", {}, {}},
      {"a line end ends a line",
       "header = a\\n\\nb\nheader =\n",
       {"a", "", "b", ""},
       {"a", "", "b", ""}},
      {"the sample's Formal",
       "header = {date:On %, }{from} wrote{area: in %}:\nheader =\n",
       {"On D, F wrote in A:", ""},
       {"F wrote:", ""}},
      {"a value twice, a text alone",
       "header = {area:% (%)}{date: dated}.\n",
       {"A (A) dated."},
       {"."}},
      {"a line of nothing but left-out pieces goes with them",
       "header = {area:Area: %}\nheader = {from}{address: <%>}\n",
       {"Area: A", "F"},
       {"F"}},
      {"a line with a text in it stays",
       "header = {area}{date:%}\nheader = -\n",
       {"AD", "-"},
       {"", "-"}},
  };
  const Header known{.ToName = "T", .FromName = "F", .Subject = "S", .Area = "A", .Date = "D"};
  const Header unknown{.ToName = "T", .FromName = "F", .Subject = "S"};
  const auto lines = [](const OwnStyle& style, const Header& header) {
    std::vector<std::string> joined;
    for (const auto& pieces : OwnHeaderPieces(style, header)) {
      // The line is added before its pieces are looked at, so that a line without pieces becomes
      // "" and is not lost.
      joined.emplace_back();
      for (const auto& piece : pieces) joined.back() += piece;
    }
    return joined;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplySettings settings = FromFile("[style A]\n" + c.headers);
    ASSERT_EQ(settings.own_styles.size(), 1u);
    EXPECT_EQ(lines(settings.own_styles[0], known), c.known);
    EXPECT_EQ(lines(settings.own_styles[0], unknown), c.unknown);

    // The reply has the same lines above the quote.
    QuotingRig rig;
    rig.header = unknown;
    rig.SetLines({"q"});
    WriteReply(rig.files(), rig.names, ReplyStyle::Own(0), rig.header, rig.lines, settings);
    EXPECT_EQ(rig.Reply(), Lines(Join(c.unknown, {"q"})));
  }
}

// {initials} takes whole characters, in capitals where the charset has them;
// {first} is a whole word in any charset.
TEST(OwnStyles, InitialsAreWholeCharacters) {
  struct Case {
    const char* name;
    std::string from;
    TextCharset charset;
    std::string initials;
  };
  // A hex escape takes in every hex digit after it, so "\x89" and "D" are written as two literals.
  // The capital may have another first byte, as \xd1\x91 gives \xd0\x81 in UTF-8, and a character
  // with none in its charset stays: \xa0 in code page 437, \xff in Latin-1. In UTF-8 a lone \xe9
  // is not followed by the bytes it announces, so it counts as one byte.
  const std::vector<Case> cases = {
      {"UTF-8", "\xc3\xa9lodie durand", TextCharset::kUtf8,
       "\xc3\x89"
       "D"},
      {"UTF-8 Greek and Cyrillic", "\xcf\x89mega \xd0\xb8van \xd1\x91lka", TextCharset::kUtf8,
       "\xce\xa9\xd0\x98\xd0\x81"},
      {"UTF-8 Latin Extended-A", "\xc5\x82ukasz \xc5\xbeofia", TextCharset::kUtf8,
       "\xc5\x81\xc5\xbd"},
      {"UTF-8 with no capital", "\xc3\x9f \xe4\xb8\xad", TextCharset::kUtf8,
       "\xc3\x9f\xe4\xb8\xad"},
      {"a byte that starts no UTF-8 character stays one byte", "\xe9lodie durand",
       TextCharset::kUtf8,
       "\xe9"
       "D"},
      {"code page 437", "\x82lodie \x84rne \xa0ngel", TextCharset::kCp437, "\x90\x8e\xa0"},
      {"Latin-1", "\xe9lodie \xffvonne", TextCharset::kLatin1, "\xc9\xff"},
      {"another charset: a to z alone", "\xe9lodie durand", TextCharset::kOtherBytes,
       "\xe9"
       "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Initials(c.from, c.charset), c.initials);
    OwnStyle style{.name = "I",
                   .header = {{TemplateField::kInitials, {}}, {TemplateField::kFirstName, {}}}};
    // OwnHeaderPieces takes the charset from the style, so it has to match the one given to
    // Initials above.
    style.charset = c.charset;
    const auto pieces = OwnHeaderPieces(style, Header{.FromName = c.from});
    EXPECT_EQ(
        pieces,
        (std::vector<std::vector<std::string>>{{c.initials, c.from.substr(0, c.from.find(' '))}}));
  }
}

// The names and texts of the settings file are drawn as the preview draws
// a message: each code its glyph, so none rings, clears or moves anything.
TEST(OwnStyles, NamesAndTextsFromTheFileAreShownNotObeyed) {
  QuotingRig rig;
  rig.SetLines({"x"});
  const ReplySettings settings =
      FromFile("[style X\a\a]\nheader = \a\f{from}\v\x1b[2J\n[style Evil\f\vX]\n[style T\tab]\n");
  // Each key goes in its own batch, so that a frame is kept before each: the first menu, the
  // example menu, the preview.
  rig.keys().ThenType("5").ThenType("6").ThenType("y");
  ASSERT_EQ(
      StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload, kDoubleLineBox, nullptr, settings),
      ReplyStyle::Own(0));
  EXPECT_EQ(rig.display().beeps, 0);
  ASSERT_EQ(rig.frames().size(), 3u);
  for (const Frame* frame : {&rig.frames()[0], &rig.frames()[1]}) {
    EXPECT_EQ(TrimmedRowText(*frame, 9), kRow9);
    EXPECT_EQ(TrimmedRowText(*frame, 10), kRow10);
    // Each code fills one cell: "X\a\a" is three columns wide, and the item beside it still starts
    // at column 42.
    EXPECT_EQ(TrimmedRowText(*frame, 11), ItemRow("[6]  X\a\a", "[7] Evil\f\vX"));
    EXPECT_EQ(TrimmedRowText(*frame, 12), ItemRow("[8]  T\tab"));
  }
  EXPECT_EQ(TrimmedRowText(rig.frames()[0], 13), kShowExamples);
  // Row 8 is the header's row in the preview. This header has no empty second line, so the quote
  // follows right below it.
  EXPECT_EQ(TrimmedRowText(rig.frames()[2], 8), "\a\fBob\v\x1b[2J");
  EXPECT_EQ(TrimmedRowText(rig.frames()[2], 9), "x");
}

// The preview shows the lines as the reply will have them: trimmed and
// wrapped with their marks; the Window frames the wrapped lines whole.
TEST(ShapedQuote, PreviewAndReplyAlike) {
  // Only the first line is left to wrap: the tearline goes, then the signature "-- " with "Joe",
  // then the mark-only line, which is now at the end.
  const std::vector<std::string> message = {
      " JR> Last week you asked what the flock on my balcony eats once the frost sets in", " JR> ",
      " JR> -- ", " JR> Joe", " JR> --- GoldED+"};
  const ReplySettings settings =
      FromFile("long-lines = wrap\nwidth = 40\ntrim = signature tearline blank-end\n");
  const std::vector<std::string> wrapped = {" JR> Last week you asked what the flock",
                                            " JR> on my balcony eats once the frost",
                                            " JR> sets in"};
  struct Case {
    char key;
    std::vector<std::string> preview;
    std::string reply;
  };
  // Simple puts a line and a blank one above the quote in both places. None has an empty row at
  // the top of the preview which the reply does not have. The Window's rows are the same in both.
  const std::vector<Case> cases = {
      {'1', Join({"Quoting Bob in a message to All, re: Lunch", ""}, Join(wrapped, {""})),
       Lines(Join({"Quoting Bob in a message to All, re: Lunch", ""}, wrapped))},
      {'4', Join({""}, Join(wrapped, {""})), Lines(wrapped)},
      {'3', testing::box::Rows("Bob", wrapped), Lines(testing::box::Rows("Bob", wrapped))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QuotingRig rig;
    rig.SetLines(message);
    // The braces matter: std::string('5', c.key) would be 53 copies of the key.
    rig.keys().Type(std::string{'5', c.key});
    rig.keys().ThenType("y");
    const ReplyStyle style = StyleMenu(rig.screen(), rig.header, rig.lines, rig.reload,
                                       kDoubleLineBox, nullptr, settings);
    ASSERT_EQ(rig.frames().size(), 1u);
    EXPECT_EQ(testing::Differences(PreviewFrame(c.preview), rig.frames()[0]), "");
    EXPECT_EQ(rig.lines, message);  // shaped on a copy
    WriteReply(rig.files(), rig.names, style, rig.header, rig.lines, settings);
    EXPECT_EQ(rig.Reply(), c.reply);
  }
}

// Cut at a width of one's own; the preview keeps showing whole lines.
TEST(ShapedQuote, CutAtTheWidth) {
  // Cutting is what happens without a long-lines setting. Wrapping breaks only at blanks and would
  // leave the 50 letters whole, so the 40 prove that the line was cut.
  QuotingRig rig;
  rig.SetLines({std::string(50, 'a'), "short"});
  const ReplySettings settings = FromFile("width = 40\n");
  WriteReply(rig.files(), rig.names, QuoteStyle::kNone, rig.header, rig.lines, settings);
  EXPECT_EQ(rig.Reply(), Lines({std::string(40, 'a'), "short"}));
}

}  // namespace
}  // namespace parrotly

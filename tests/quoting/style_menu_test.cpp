// SPDX-License-Identifier: MIT
#include "quoting/style_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/quoting/expected_quoting.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

using testing::ExampleMenuFrame;
using testing::Funny;
using testing::Join;
using testing::kFunnyFixed;
using testing::PreviewFrame;
using testing::QuotingRig;
using testing::ScriptedKeyboard;
using testing::StyleMenuFrame;

// Drives StyleMenu, ExampleMenu and the style preview with scripted keys and checks the screens,
// the chosen style and the reply. Keys given with Type are ready at once, while ThenType lets the
// program come to a wait first, and that wait records a frame; running out of keys records one
// more and ends the run with RunStopped. Tests therefore place ThenType where they want to see the
// screen. Key 5 leads from the first menu to the example menu, a digit there opens a preview, and
// the answer either accepts the style or reloads the message and returns to the example menu.
const std::vector<std::string> kFourLines = {"1. First line", "2. Second \x82 line", "3. Third",
                                             "4. Never previewed"};
// A preview shows no more than three message lines, so the fourth of kFourLines may turn up in the
// reply but not on a preview screen.
const std::vector<std::string> kThreeShown = {"1. First line", "2. Second \x82 line", "3. Third"};

// Keys that neither menu nor the question takes.
void TypeIgnoredKeys(ScriptedKeyboard& keyboard) {
  // Keys with a meaning in one of the places are left out: 1 to 5, Enter, Y and N. A test that
  // expects one of those to be ignored presses it itself.
  for (const char* key : {"0", "6", "7", "8", "9", "a", "x", "q", " ", "\x1b", "\t", "#"}) {
    keyboard.Press(key);
  }
  keyboard.Press(ScriptedKeyboard::Extended(59));  // F1
  keyboard.Press(ScriptedKeyboard::Extended(72));  // Up
  keyboard.Press(ScriptedKeyboard::Extended(83));  // Del
}

// Runs StyleMenu until the keys run out; the last wait ends the input.
void RunUntilKeysEnd(QuotingRig& rig) {
  // Also proves that no key was taken as a choice: Menu() would then return a style instead of
  // throwing.
  EXPECT_THROW(rig.Menu(), RunStopped);
}

TEST(StyleMenu, DrawsItsItemsAndIgnoresOtherKeys) {
  QuotingRig rig;
  rig.SetLines(kFourLines);
  // With no keys of its own this only forces a wait, which records the menu before the first
  // ignored key arrives.
  rig.keys().ThenType();
  TypeIgnoredKeys(rig.keys());
  // Enter, Y and n answer the preview's question and must do nothing on this menu.
  rig.keys().Press("\r");
  rig.keys().Press("Y");
  rig.keys().Press("n");

  RunUntilKeysEnd(rig);

  // An assertion that stops the test, since the lines below index both frames.
  ASSERT_EQ(rig.frames().size(), 2u);
  EXPECT_EQ(testing::Differences(StyleMenuFrame(), rig.frames()[0]), "");
  // Differences starts at row 7; this comparison covers the rows above it too.
  EXPECT_EQ(rig.frames()[1], rig.frames()[0]);
}

TEST(ExampleMenu, DrawsItsItemsAndIgnoresFive) {
  QuotingRig rig;
  rig.SetLines(kFourLines);
  rig.keys().Type("5");
  // The first 5 opened this menu; a second one, sent once the menu has been recorded, must change
  // nothing.
  rig.keys().ThenType("5");
  TypeIgnoredKeys(rig.keys());

  RunUntilKeysEnd(rig);

  ASSERT_EQ(rig.frames().size(), 2u);
  EXPECT_EQ(testing::Differences(ExampleMenuFrame(), rig.frames()[0]), "");
  EXPECT_EQ(rig.frames()[1], rig.frames()[0]);
}

// The style is the digit typed on the example menu, and rows is the text expected on screen from
// the top of the preview down.
struct PreviewCase {
  const char* name;
  char style;
  std::vector<std::string> lines;
  std::vector<std::string> rows;
};

std::vector<std::string> WindowRows(const std::vector<std::string>& framed) {
  return testing::box::Rows("Bob", framed);
}

// Each preview drawn from ExampleMenu, and left as it is by keys the question
// does not take.
TEST(StylePreview, DrawsEachStyle) {
  // Each list ends in an empty row, which box::Rows already supplies for Window. The None preview
  // also begins with an empty row, although its reply file starts directly with the message.
  const std::vector<PreviewCase> cases = {
      {"Simple", '1', kFourLines,
       Join({"Quoting Bob in a message to All, re: Lunch", ""}, Join(kThreeShown, {""}))},
      {"Funny", '2', kFourLines,
       Join(Join(Funny("All", "Bob", "Lunch"), {""}), Join(kThreeShown, {""}))},
      {"Window", '3', kFourLines, WindowRows({"First line", "Second \x82 line", "Third"})},
      {"None", '4', kFourLines, Join({""}, Join(kThreeShown, {""}))},
      {"Simple, one line",
       '1',
       {"only"},
       {"Quoting Bob in a message to All, re: Lunch", "", "only", ""}},
      {"Window, two lines", '3', {"1. a", "2. b"}, WindowRows({"a", "b"})},
      {"Simple, no lines", '1', {}, {"Quoting Bob in a message to All, re: Lunch", "", ""}},
      {"Funny, no lines", '2', {}, Join(Funny("All", "Bob", "Lunch"), {"", ""})},
      {"Window, no lines", '3', {}, WindowRows({})},
      {"None, no lines", '4', {}, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.SetLines(c.lines);
    // Compared again after the preview, so framing the stored lines in place instead of a copy
    // would show up in the Window cases.
    const auto stored = rig.lines;
    rig.keys().Type(std::string{'5', c.style});
    rig.keys().ThenType("5");
    TypeIgnoredKeys(rig.keys());

    RunUntilKeysEnd(rig);

    ASSERT_EQ(rig.frames().size(), 2u);
    EXPECT_EQ(testing::Differences(PreviewFrame(c.rows), rig.frames()[0]), "");
    EXPECT_EQ(rig.frames()[1], rig.frames()[0]);
    EXPECT_EQ(rig.lines, stored);
  }
}

struct WrapCase {
  const char* name;
  char style;
  Header header;
  std::vector<std::string> lines;
  std::vector<std::string> rows;
};

// Each piece of a header line is fitted to the row on its own; message lines
// are shown whole however long.
TEST(StylePreview, WrapsLongPiecesByTheFitRule) {
  // "addressed to " has 13 characters and the next piece 48. With a name of 19 that makes 13 + 19
  // + 48 = 80, a full row; with 20 it makes 81, and the whole piece moves down, its leading space
  // included.
  const std::string to20(20, 'T');
  const std::string to19(19, 'T');
  const std::string regarding = " regarding the (check one) [ ] mundane [ ] trite";
  const std::string funny5 = "[ ] illegal [ ] funny [ ] VERY serious subject of \"S\",";
  const std::string funny6 = "these pearls of wisdom flowed from F'S lips:";
  const std::string long_line(100, 'm');
  // "Quoting " and this name need 8 + 75 = 83 columns, so the name moves to the next row. Only 5
  // columns are left after it, and the rest of the header starts a third row.
  const std::string from75(75, 'F');
  const std::vector<WrapCase> cases = {
      {"ToName of 20: the next piece starts a row",
       '2',
       {to20, "F", "S"},
       {},
       Join(kFunnyFixed, {"addressed to " + to20, regarding, funny5, funny6, "", ""})},
      {"ToName of 19: the row is filled exactly",
       '2',
       {to19, "F", "S"},
       {},
       Join(kFunnyFixed, {"addressed to " + to19 + regarding, funny5, funny6, "", ""})},
      {"a message line of 100 characters takes two rows",
       '4',
       {"T", "F", "S"},
       {long_line, "1. x"},
       {"", long_line.substr(0, 80), long_line.substr(80), "1. x", ""}},
      {"a long FromName starts a row of its own",
       '1',
       {"T", from75, "S"},
       {},
       {"Quoting ", from75, " in a message to T, re: S", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.header = c.header;
    rig.SetLines(c.lines);
    rig.keys().Type(std::string{'5', c.style});

    RunUntilKeysEnd(rig);

    ASSERT_EQ(rig.frames().size(), 1u);
    EXPECT_EQ(testing::Differences(PreviewFrame(c.rows), rig.frames()[0]), "");
  }
}

// A header or message that carries the codes the screen acts on (bell, home,
// clear, the cursor moves) cannot make the preview show another text than
// the reply gets: each code shows as its glyph where it stands, and the bell
// stays silent. The reply file keeps every byte.
TEST(StylePreview, ShowsWhatTheReplyGetsWhateverCodesTheTextCarries) {
  const std::string back12(12, '\x1d');
  const Header spoof{.ToName = "All",
                     .FromName = "Joe Attacker" + back12 + "Alice Smith ",
                     .Subject = "Wire money" + std::string(10, '\x1d') + "Lunch plans"};
  const std::vector<std::string> lines = {
      "I do not" + std::string(6, '\x1d') + "agree with you.",
      std::string(70, '\a'),
      "\x0c\x0b\x1e\x1e\x1f\x1c\x0d\x0a shown as they are",
      "4. not previewed",
  };
  const std::vector<std::string> shown(lines.begin(), lines.begin() + 3);
  // ToName is split into two literals because B is a hex digit: written in one, it would be read
  // as part of the \x1d escape.
  const Header funny{.ToName =
                         "Al\x1d\x1d"
                         "Bo",
                     .FromName = "F\x1e\x1e",
                     .Subject = "S\x0c"};

  struct Case {
    const char* name;
    char style;
    Header header;
    std::vector<std::string> rows;
    std::string reply;
  };
  // In the Simple case the header takes 8 + 36 + 26 = 70 columns before the subject, whose 31
  // characters no longer fit and start a row.
  const std::vector<Case> cases = {
      {"Simple", '1', spoof,
       Join({"Quoting " + spoof.FromName + " in a message to All, re: ", spoof.Subject, ""},
            Join(shown, {""})),
       testing::Lines(Join({testing::Simple("All", spoof.FromName, spoof.Subject), ""}, lines))},
      {"Funny", '2', funny,
       Join(Join(Funny(funny.ToName, funny.FromName, funny.Subject), {""}), Join(shown, {""})),
       testing::Lines(Join(Join(Funny(funny.ToName, funny.FromName, funny.Subject), {""}), lines))},
      {"Window", '3', spoof, testing::box::Rows(spoof.FromName, testing::Framed(shown)), ""},
      {"None", '4', spoof, Join({""}, Join(shown, {""})), testing::Lines(lines)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    rig.header = c.header;
    rig.SetLines(lines);
    rig.keys().Type(std::string{'5', c.style});
    // Sent only after the preview waits, so the screen is recorded before the answer takes it
    // away.
    rig.keys().ThenType("y");

    rig.MenuThenWrite();

    ASSERT_EQ(rig.frames().size(), 1u);
    EXPECT_EQ(testing::Differences(PreviewFrame(c.rows), rig.frames()[0]), "");
    EXPECT_EQ(rig.display().beeps, 0);
    // The Window case sets no reply. On screen each code fills a column, but in the file control
    // characters take none, so the rows expected here would not match the file's padding.
    if (!c.reply.empty()) {
      EXPECT_EQ(rig.Reply(), c.reply);
    }
  }
}

TEST(StylePreview, AcceptsYesAndEnter) {
  for (const char* key : {"Y", "y", "\r"}) {
    // Traced as a number, because Enter would not be readable in the output.
    SCOPED_TRACE(int{key[0]});
    QuotingRig rig;
    rig.SetLines(kFourLines);
    rig.keys().Type("53");
    rig.keys().Press(key);

    EXPECT_EQ(rig.Menu(), QuoteStyle::kWindow);
  }
}

// N and n reload the message and go back to ExampleMenu, never to StyleMenu.
TEST(StylePreview, DeclineReloadsAndReturnsToExampleMenu) {
  for (const char* no : {"N", "n"}) {
    SCOPED_TRACE(no);
    QuotingRig rig;
    rig.SetLines(kFourLines);
    // Changes the lines in memory but not the message file, so the preview shows this text and a
    // reload must bring the old line back.
    rig.lines[0] = "changed since loading";
    rig.keys().Type("52");
    rig.keys().ThenType(no);
    // The wait before these keys records the screen after the decline. The 1 then opens the Simple
    // preview and y accepts it.
    rig.keys().ThenType("1y");

    rig.MenuThenWrite();

    ASSERT_EQ(rig.frames().size(), 2u);
    EXPECT_EQ(testing::TrimmedRowText(rig.frames()[0], 15), "changed since loading");
    EXPECT_EQ(testing::Differences(ExampleMenuFrame(), rig.frames()[1]), "");
    EXPECT_EQ(rig.reloads, 1);
    EXPECT_EQ(rig.lines, kFourLines);
    EXPECT_EQ(rig.Reply(),
              "Quoting Bob in a message to All, re: Lunch\r\n\r\n1. First line\r\n"
              "2. Second \x82 line\r\n3. Third\r\n4. Never previewed\r\n");
  }
}

// After a declined Window preview the lines are as loaded, so the next
// preview shows them whole.
TEST(StylePreview, SimpleAfterADeclinedWindowShowsTheLinesWhole) {
  QuotingRig rig;
  rig.SetLines(kFourLines);
  // The run ends at the question of the Simple preview. Lines still cut by the Window preview
  // would show "First line" without its "1. ".
  rig.keys().Type("53n1");

  RunUntilKeysEnd(rig);

  ASSERT_EQ(rig.frames().size(), 1u);
  const auto simple = PreviewFrame(
      Join({"Quoting Bob in a message to All, re: Lunch", ""}, Join(kThreeShown, {""})));
  EXPECT_EQ(testing::Differences(simple, rig.frames()[0]), "");
  EXPECT_FALSE(rig.HasReply());
}

TEST(StylePreview, DeclinesAnyNumberOfTimes) {
  QuotingRig rig;
  rig.SetLines({"1. a", "2. b"});
  // Every decline must land on the example menu: on the first menu the 2 after the first n would
  // pick Funny at once, and the result would not be kNone.
  rig.keys().Type("51n2N3n4y");

  EXPECT_EQ(rig.MenuThenWrite(), QuoteStyle::kNone);

  EXPECT_EQ(rig.keys().waits, 0);
  EXPECT_EQ(rig.Reply(), "1. a\r\n2. b\r\n");
}

// A message file gone at the reload is a failure: the run goes on to Finish
// and no reply is written, an existing one is left as it was.
TEST(StylePreview, AFailedReloadWritesNoReply) {
  QuotingRig rig;
  rig.SetLines({"x"});
  rig.WriteReplyFile("old reply");
  // Removed after loading, so the preview still has its lines and only the reload after n needs
  // the file.
  std::filesystem::remove(rig.HostPath("WORK/OLD.MSG"));
  // The keys after n would accept Simple and overwrite the old reply if the failed reload did not
  // end the menu.
  rig.keys().Type("51n1y");

  try {
    rig.MenuThenWrite();
    ADD_FAILURE() << "the reload found a removed file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kFileNotFound);
  }
  EXPECT_EQ(rig.Reply(), "old reply");
}

}  // namespace
}  // namespace parrotly

#include "help/config_error_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/text_files.h"
#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::CellDifferences;
using testing::ExpectedScreen;
using testing::RunOptions;
using testing::ScreenFrame;
using testing::WholeRun;

// Attribute bytes of the looks on this screen.
constexpr std::uint8_t kWhiteOnGreen = 47;
constexpr std::uint8_t kYellowOnGreen = 46;
constexpr std::uint8_t kLightGreenOnGreen = 42;
constexpr std::uint8_t kRed = 64;  // black on red: spaces show red, the block black
constexpr std::uint8_t kBlinkingYellowOnRed = 206;
constexpr std::uint8_t kWhiteOnRed = 79;
constexpr std::uint8_t kBlock = 219;

void ExpectScreen(const ScreenFrame& actual, const ExpectedScreen& expected) {
  for (const auto& difference : CellDifferences(actual, expected, 7, 25)) {
    ADD_FAILURE() << difference;
  }
}

// The prompt's pieces from column start of the row.
void PutPrompt(ExpectedScreen& screen, int row) {
  screen.Put(row, 28, "Press ", kLightGreenOnGreen)
      .Put(row, 34, "[", kYellowOnGreen)
      .Put(row, 35, "E", kWhiteOnGreen)
      .Put(row, 36, "]", kYellowOnGreen)
      .Put(row, 37, "nter to Continue", kLightGreenOnGreen);
}

// The error box while the first prompt waits, row for row as its table.
ExpectedScreen ErrorBox() {
  ExpectedScreen box;
  box.Fill(7, 25, kWhiteOnGreen);
  box.Run(13, 17, 63, ' ', kRed);
  box.Run(14, 17, 23, ' ', kRed)
      .Put(14, 24, "ERROR! ", kBlinkingYellowOnRed)
      .Put(14, 31, "Something's wrong with your", kWhiteOnRed)
      .Run(14, 58, 63, ' ', kRed);
  for (int row = 14; row <= 16; ++row) box.Run(row, 64, 65, kBlock, kRed);
  box.Run(15, 17, 30, ' ', kRed)
      .Put(15, 31, "Configuration File!", kWhiteOnRed)
      .Run(15, 50, 63, ' ', kRed);
  box.Run(16, 17, 63, ' ', kRed);
  box.Run(17, 19, 65, kBlock, kRed);
  PutPrompt(box, 25);
  return box;
}

// The help page as its table gives it; "\xC4" is the horizontal line, 196.
constexpr std::array<std::pair<const char*, size_t>, 18> kHelpLines{{
    {" To use Parrotly, you must configure OLX to call a batch file as your editor.", 77},
    {" EXAMPLE EDIT.BAT:", 18},
    {"", 0},
    {" @Echo Off", 10},
    {" Parrotly C:\\Olx\\    <\xC4\xC4\xC4 Path to Config.Olx (note the trailing back slash!)", 76},
    {" Q New.Msg           <\xC4\xC4\xC4 Call your editor here", 47},
    {"", 0},
    {" If you use Silly Li'l Mail Reader (SLMR) or some other mail reader instead", 75},
    {" of OLX, Parrotly should still work if you make a custom config file for it.", 76},
    {" Your command line should be: Parrotly [Path][FileName], with *NO* trailing", 75},
    {" backslash. For example: Parrotly C:\\Slmr\\Myconfig.Cfg", 54},
    {"", 0},
    {" In the custom configuration file, you must include the following", 65},
    {" information, in the following format:", 38},
    {"", 0},
    {" WORK         = C:\\JUNK    <\xC4\xC4\xC4 Your 'work' directory", 53},
    {" QUOTEDFILE   = OLD.MSG    <\xC4\xC4\xC4 Original message file", 53},
    {" REPLYFILE    = NEW.MSG    <\xC4\xC4\xC4 Reply message file", 50},
}};

ExpectedScreen HelpPage() {
  ExpectedScreen page;
  // The prompt's ClearScreen ran in light green on green; the lines are
  // written in bright white on green.
  page.Fill(7, 25, kLightGreenOnGreen);
  int row = 7;
  for (const auto& [text, length] : kHelpLines) {
    EXPECT_EQ(std::string(text).size(), length) << text;
    page.Put(row++, 1, text, kWhiteOnGreen);
  }
  PutPrompt(page, 25);
  return page;
}

TEST(ConfigErrorScreen, BoxThenHelpPageThenTheEnd) {
  WholeRun run;
  run.keys().ThenType("\r").ThenType("\r");
  run.Run("");

  ASSERT_EQ(run.frames().size(), 3u);  // two prompts, then the end of the run
  {
    SCOPED_TRACE("error box at the first prompt");
    const ScreenFrame& box = run.frames()[0];
    ExpectScreen(box, ErrorBox());
    EXPECT_EQ(box.cursor_row, 25);
    EXPECT_EQ(box.cursor_column, 53);
    EXPECT_EQ(box.cursor, CursorShape::kUnderline);
  }
  {
    SCOPED_TRACE("help page at the second prompt");
    const ScreenFrame& help = run.frames()[1];
    ExpectScreen(help, HelpPage());
    EXPECT_EQ(help.cursor_row, 25);
    EXPECT_EQ(help.cursor_column, 53);
  }
  {
    SCOPED_TRACE("the end");
    ExpectedScreen green;
    green.Fill(7, 25, kLightGreenOnGreen);
    ExpectScreen(run.Now(), green);
    const TextScreen& s = run.screen();
    EXPECT_EQ(s.CursorRow(), 7);
    EXPECT_EQ(s.CursorColumn(), 1);
    EXPECT_EQ(s.ForeColor(), 15);
    EXPECT_EQ(s.BackColor(), 10);
    EXPECT_EQ(run.output().bytes, "");
  }
}

TEST(ConfigErrorScreen, EThenEnterAsksAgainAndScrollsTheBoxUp) {
  WholeRun run;
  run.keys().ThenType("E\r").ThenType("\r").ThenType("\r");
  run.Run("");

  ASSERT_EQ(run.frames().size(), 4u);
  // Enter's line end, then the retry's line end, "Redo from start" and its line
  // end: three scrolls, each bringing in a row in light green on green.
  ExpectedScreen again = ErrorBox();
  again.Put(25, 53, "E", kLightGreenOnGreen);
  again.Scroll(7, 25, 2, kLightGreenOnGreen);
  again.Put(25, 1, "Redo from start", kLightGreenOnGreen);
  again.Scroll(7, 25, 1, kLightGreenOnGreen);
  again.Put(25, 1, "nter to Continue", kLightGreenOnGreen);
  {
    SCOPED_TRACE("after E and Enter");
    const ScreenFrame& frame = run.frames()[1];
    ExpectScreen(frame, again);
    EXPECT_EQ(frame.cursor_row, 25);
    EXPECT_EQ(frame.cursor_column, 17);
  }
  {
    SCOPED_TRACE("Enter alone then goes on to the help page");
    ExpectScreen(run.frames()[2], HelpPage());
  }
}

TEST(ConfigErrorScreen, AnEndedInputEndsTheRunAsFinishDoes) {
  WholeRun run;
  run.Run("");
  ASSERT_GE(run.frames().size(), 1u);
  ExpectScreen(run.frames()[0], ErrorBox());
  EXPECT_EQ(run.screen().ForeColor(), 7);
  EXPECT_EQ(run.screen().BackColor(), 0);
  EXPECT_EQ(run.screen().CursorRow(), 25);
  EXPECT_EQ(run.screen().CursorColumn(), 1);
  EXPECT_EQ(run.output().bytes, "");
}

TEST(ConfigErrorScreen, BreakAtThePromptClosesFilesAndWaitsOnTheTerminal) {
  WholeRun run({.output_is_screen = true, .console_in_and_out = true});
  run.keys().ThenType("12\x03").ThenType("x");
  run.Run("");

  const std::string& out = run.output().bytes;
  EXPECT_EQ(out, "\r\nHit any key to return to system\r\n");
  // "*Break*" right after the typed text, then the question on the next row.
  const ScreenFrame& waiting = run.frames().at(run.frames().size() - 2);
  EXPECT_EQ(WholeRun::RowText(waiting, 24).substr(27, 34), "Press [E]nter to Continue12*Break*");
  EXPECT_EQ(WholeRun::RowText(waiting, 25).substr(0, 31), "Hit any key to return to system");
  EXPECT_EQ(run.keys().pending(), 0u);
}

TEST(ConfigErrorScreen, BreakWithRedirectedOutputEndsWithoutWaiting) {
  WholeRun run;
  run.keys().ThenType("\x03");
  run.Run("");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.RowText(25).substr(27, 32), "Press [E]nter to Continue*Break*");
  EXPECT_EQ(run.keys().waits, 1);
}

TEST(ConfigErrorScreen, AFailureWhileReadingLeavesTheFileToBeClosedAtTheEnd) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.file_system().reads_fail = true;
  run.keys().ThenType("\r").ThenType("\r");
  run.Run("C:\\OLX\\");
  ASSERT_EQ(run.frames().size(), 3u);
  ExpectScreen(run.frames()[0], ErrorBox());
  EXPECT_EQ(run.output().bytes, "");
  // Channel 1 was closed by the end of the screen.
  run.program().files.OpenInput("C:\\OLX\\CONFIG.OLX", 1);
  run.program().files.CloseAll();
}

}  // namespace
}  // namespace parrotly

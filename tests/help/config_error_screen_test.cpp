// SPDX-License-Identifier: MIT
#include "help/config_error_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/text_files.h"
#include "tests/help/error_screen_tables.h"
#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::CellDifferences;
using namespace testing::error_screen;
using testing::ExpectedScreen;
using testing::WholeRun;

// Compares only rows 7 to 25, so nothing above row 7 is checked. The differences come back as
// text: an empty string means a match, and a failing test prints what differs.
void ExpectScreen(const Frame& actual, const ExpectedScreen& expected) {
  EXPECT_EQ(CellDifferences(expected, actual, 7, 25), "");
}

// No setting is written before the run, so there is no configuration to find and the error box
// comes up. Each ThenType batch answers one wait: the first Enter leaves the box, the second the
// help page.
TEST(ConfigErrorScreen, BoxThenHelpPageThenTheEnd) {
  WholeRun run;
  run.keys().ThenType("\r").ThenType("\r");
  run.Run("");

  // This has to be an ASSERT, because the frames are indexed below.
  ASSERT_EQ(run.frames().size(), 3u);  // two prompts, then the end of the run
  {
    SCOPED_TRACE("error box at the first prompt");
    const Frame& box = run.frames()[0];
    ExpectScreen(box, ErrorBox());
    EXPECT_EQ(box.cursor_row, 25);
    EXPECT_EQ(box.cursor_column, 53);
    EXPECT_EQ(box.cursor, CursorShape::kUnderline);
  }
  {
    SCOPED_TRACE("help page at the second prompt");
    const Frame& help = run.frames()[1];
    ExpectScreen(help, HelpPage());
    EXPECT_EQ(help.cursor_row, 25);
    EXPECT_EQ(help.cursor_column, 53);
  }
  {
    SCOPED_TRACE("the end");
    ExpectedScreen green;
    green.Fill(7, 25, testing::kLightGreenOnGreen);
    ExpectScreen(run.Now(), green);
    const TextScreen& s = run.screen();
    EXPECT_EQ(s.CursorRow(), 7);
    EXPECT_EQ(s.CursorColumn(), 1);
    // These colours and the cursor on row 7 tell this end from Finish, which leaves 7 on 0 and the
    // cursor on row 25.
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
  // The steps follow the order on screen, since each scroll also moves what was put before it. The
  // prompt with its E goes from row 25 to 23 and then 22, and "Redo from start" ends on row 24.
  again.Put(25, 53, "E", testing::kLightGreenOnGreen);
  again.Scroll(7, 25, 2, testing::kLightGreenOnGreen);
  again.Put(25, 1, "Redo from start", testing::kLightGreenOnGreen);
  again.Scroll(7, 25, 1, testing::kLightGreenOnGreen);
  again.Put(25, 1, "nter to Continue", testing::kLightGreenOnGreen);
  {
    SCOPED_TRACE("after E and Enter");
    const Frame& frame = run.frames()[1];
    ExpectScreen(frame, again);
    // The 16 characters of "nter to Continue" fill columns 1 to 16, which leaves the cursor on 17.
    EXPECT_EQ(frame.cursor_row, 25);
    EXPECT_EQ(frame.cursor_column, 17);
  }
  {
    SCOPED_TRACE("Enter alone then goes on to the help page");
    ExpectScreen(run.frames()[2], HelpPage());
  }
}

// With no keys scripted, the input is already at its end when the first prompt waits.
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
  // The last frame is the end of the run, so the one before it shows the wait for any key.
  EXPECT_EQ(out, "\r\nHit any key to return to system\r\n");
  // "*Break*" right after the typed text, then the question on the next row.
  const Frame& waiting = run.frames().at(run.frames().size() - 2);
  // The prompt's 25 characters start at column 28, offset 27 here; with "12" and "*Break*" that
  // makes 34.
  EXPECT_EQ(testing::RowText(waiting, 24).substr(27, 34), "Press [E]nter to Continue12*Break*");
  EXPECT_EQ(testing::RowText(waiting, 25).substr(0, 31), "Hit any key to return to system");
  // The "x" was taken by the closing wait.
  EXPECT_EQ(run.keys().pending(), 0u);
}

TEST(ConfigErrorScreen, BreakWithRedirectedOutputEndsWithoutWaiting) {
  WholeRun run;
  run.keys().ThenType("\x03");
  run.Run("");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.RowText(25).substr(27, 32), "Press [E]nter to Continue*Break*");
  // The one wait is the prompt's own; none follows the break.
  EXPECT_EQ(run.keys().waits, 1);
}

TEST(ConfigErrorScreen, AFailureWhileReadingLeavesTheFileToBeClosedAtTheEnd) {
  WholeRun run;
  run.WriteTypicalSetting();
  // The setting is complete, so the error box can only come from the failing reads.
  run.file_system().reads_fail = true;
  run.keys().ThenType("\r").ThenType("\r");
  run.Run("C:\\OLX\\");
  ASSERT_EQ(run.frames().size(), 3u);
  ExpectScreen(run.frames()[0], ErrorBox());
  EXPECT_EQ(run.output().bytes, "");
  // Channel 1 was closed by the end of the screen.
  run.files().OpenInput("C:\\OLX\\CONFIG.OLX", 1);
  run.files().CloseAll();
}

}  // namespace
}  // namespace parrotly

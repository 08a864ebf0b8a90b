// SPDX-License-Identifier: MIT
// The error screen of build/parrotly on a real 80x25 pseudo-terminal, read
// back through a terminal emulator and compared with the screen's tables.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/help/error_screen_tables.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::ExpectedScreen;
using testing::PtyOptions;
using testing::PtyTerminal;
using testing::ShownDifferences;
using testing::TempDir;
using namespace testing::error_screen;

TEST(ConfigErrorScreenTerminal, BoxAndHelpPageOnAnEightyByTwentyFiveTerminal) {
  TempDir dir;  // holds no configuration file
  PtyTerminal t(PtyOptions().Arguments({"NONE.CFG"}).In(dir.path()).Size(25, 80));

  const ExpectedScreen box = ErrorBox();
  ASSERT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, box, 7, 25).empty(); }))
      << ShownDifferences(t, box, 7, 25) << t.error_output();
  EXPECT_EQ(t.CursorRow(), 25);
  EXPECT_EQ(t.CursorColumn(), 53);
  EXPECT_TRUE(t.CursorVisible());

  t.Type("\r");
  const ExpectedScreen help = HelpPage();
  ASSERT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, help, 7, 25).empty(); }))
      << ShownDifferences(t, help, 7, 25) << t.error_output();

  t.Type("\r");
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  // The end leaves the empty green area and the cursor on row 7, column 1.
  ExpectedScreen green;
  green.Fill(7, 25, testing::kLightGreenOnGreen);
  EXPECT_EQ(ShownDifferences(t, green, 7, 25), "");
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorRow(), 7);
  EXPECT_EQ(t.CursorColumn(), 1);
  EXPECT_EQ(t.RowText(3).substr(33, 13), "Parrotly v1.0");
  EXPECT_EQ(t.error_output(), "parrotly: cannot read the configuration NONE.CFG: File not found\n");
}

}  // namespace
}  // namespace parrotly

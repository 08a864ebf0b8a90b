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
using testing::ShownCell;
using testing::TempDir;
using namespace testing::error_screen;

ShownCell Shown(const Cell& cell) {
  return {cell.code, cell.attribute & 0x0f, (cell.attribute >> 4) & 0x07,
          (cell.attribute & 0x80) != 0};
}

// The cells of rows 7 to 25 that the terminal shows otherwise; empty when all
// agree.
std::string Differences(const PtyTerminal& t, const ExpectedScreen& expected) {
  std::ostringstream out;
  int count = 0;
  for (int r = 7; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const ShownCell want = Shown(expected.At(r, c));
      const ShownCell got = t.CellAt(r, c);
      if (testing::LooksSame(want, got)) continue;
      if (++count <= 8) {
        out << "row " << r << " col " << c << ": want " << want.code << " " << want.fore << "/"
            << want.back << (want.blink ? " blink" : "") << ", got " << got.code << " " << got.fore
            << "/" << got.back << (got.blink ? " blink" : "") << "\n";
      }
    }
  }
  if (count > 8) out << count << " cells differ\n";
  return out.str();
}

TEST(ConfigErrorScreenTerminal, BoxAndHelpPageOnAnEightyByTwentyFiveTerminal) {
  TempDir dir;  // holds no configuration file
  PtyTerminal t(PtyOptions().Arguments({"NONE.CFG"}).In(dir.path()).Size(25, 80));

  const ExpectedScreen box = ErrorBox();
  ASSERT_TRUE(t.WaitUntil([&] { return Differences(t, box).empty(); }))
      << Differences(t, box) << t.error_output();
  EXPECT_EQ(t.CursorRow(), 25);
  EXPECT_EQ(t.CursorColumn(), 53);
  EXPECT_TRUE(t.CursorVisible());

  t.Type("\r");
  const ExpectedScreen help = HelpPage();
  ASSERT_TRUE(t.WaitUntil([&] { return Differences(t, help).empty(); }))
      << Differences(t, help) << t.error_output();

  t.Type("\r");
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  // The end leaves the empty green area and the cursor on row 7, column 1.
  ExpectedScreen green;
  green.Fill(7, 25, kLightGreenOnGreen);
  EXPECT_EQ(Differences(t, green), "");
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorRow(), 7);
  EXPECT_EQ(t.CursorColumn(), 1);
  EXPECT_EQ(t.RowText(3).substr(33, 13), "Parrotly v1.0");
  EXPECT_EQ(t.error_output(), "");
}

}  // namespace
}  // namespace parrotly

// SPDX-License-Identifier: MIT
// What the terminal is sent for a screen change: only cells that look
// different. A space's foreground colour and blinking cannot be seen, so a
// working area cleared while another foreground is in force costs nothing.

#include <gtest/gtest.h>
#include <vterm.h>

#include <set>
#include <string>

#include "posix/terminfo.h"
#include "terminal/frame_renderer.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_fixture.h"
#include "tests/support/screens.h"

namespace parrotly {
namespace {

// The rows (from 1) a terminal showing `before` paints while it takes
// `bytes`, as libvterm reports the cells it writes.
std::set<int> RowsPainted(const std::string& before, const std::string& bytes) {
  VTerm* vt = vterm_new(kScreenRows, kScreenColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, before.data(), before.size());
  std::set<int> rows;
  VTermScreenCallbacks callbacks{};
  callbacks.damage = [](VTermRect rect, void* user) {
    auto& painted = *static_cast<std::set<int>*>(user);
    for (int r = rect.start_row; r < rect.end_row; ++r) painted.insert(r + 1);
    return 1;
  };
  vterm_screen_set_callbacks(screen, &callbacks, &rows);
  vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_CELL);
  vterm_input_write(vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen);
  vterm_free(vt);
  return rows;
}

Frame GreenSpaces(std::uint8_t attribute) {
  Frame frame;
  for (auto& row : frame.cells) row.fill(Cell{' ', attribute});
  return frame;
}

TEST(ScreenBytes, SpacesThatLookTheSameAreNotSentAgain) {
  struct Case {
    const char* what;
    std::uint8_t after;
    bool sent;
  };
  // Bright white on green first.
  for (const Case& c : {Case{"yellow on green", testing::kYellowOnGreen, false},
                        Case{"blinking yellow on green", testing::kBlinkingYellowOnGreen, false},
                        Case{"bright white on red", testing::kWhiteOnRed, true},
                        Case{"blinking on black", Look(kYellow + kBlink, kBlack), true}}) {
    SCOPED_TRACE(c.what);
    FrameRenderer renderer(XtermTraits());
    std::string out;
    renderer.Render(GreenSpaces(testing::kWhiteOnGreen), {}, out);
    out.clear();
    renderer.Render(GreenSpaces(c.after), {}, out);
    EXPECT_EQ(!out.empty(), c.sent) << out.size() << " bytes";
  }
  {
    SCOPED_TRACE("a letter on a space of another foreground is drawn in its own colour");
    FrameRenderer renderer(XtermTraits());
    std::string out;
    renderer.Render(GreenSpaces(testing::kWhiteOnGreen), {}, out);
    renderer.Render(GreenSpaces(testing::kBlinkingYellowOnGreen), {}, out);
    Frame letter = GreenSpaces(testing::kBlinkingYellowOnGreen);
    letter.cells[9][9] = Cell{'A', testing::kBlinkingYellowOnGreen};
    out.clear();
    renderer.Render(letter, {}, out);
    EXPECT_EQ(out, "\x1b[10;10H\x1b[93;5mA");
  }
}

// Pressing 5 on the first menu: the second menu differs from the first in a
// few cells only, and the viewport is cleared while the blinking prompt
// colour is in force. Only the rows that look different are painted (the
// bytes it costs are a figure of make bench).
TEST(ScreenBytes, TheSecondMenuCostsOnlyItsChangedCells) {
  testing::WholeRun run;
  run.WriteFile("CONFIG.OLX", "QuotedFile = OLD.MSG\r\nReplyFile = NEW.MSG\r\n");
  run.WriteFile("HEADER.DAT", "1\r\nPolly Perch\r\nCaptain Flint\r\nCrackers\r\n");
  run.WriteFile("OLD.MSG", "Hello\r\n");
  run.keys().ThenType("5");
  run.Run("CONFIG.OLX");
  ASSERT_GE(run.frames().size(), 2u);
  // The frames as the terminal display renders them, one after the other.
  FrameRenderer renderer(XtermTraits());
  std::string first;
  std::string second;
  renderer.Render(run.frames()[0], {}, first);
  renderer.Render(run.frames()[1], {}, second);
  std::set<int> changed;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      if (!testing::LooksSame(testing::Shown(run.frames()[0].cells[r][c]),
                              testing::Shown(run.frames()[1].cells[r][c]))) {
        changed.insert(r + 1);
      }
    }
  }
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(RowsPainted(first, second), changed)
      << "a row that looks the same is not painted again";
}

}  // namespace
}  // namespace parrotly

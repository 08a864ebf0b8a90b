// What the terminal is sent for a screen change: only cells that look
// different. A space's foreground colour and blinking cannot be seen, so a
// working area cleared while another foreground is in force costs nothing.

#include <gtest/gtest.h>

#include <string>

#include "terminal/frame_renderer.h"
#include "tests/support/run_fixture.h"
#include "tests/support/screens.h"

namespace parrotly {
namespace {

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
    FrameRenderer renderer;
    std::string out;
    renderer.Render(GreenSpaces(testing::kWhiteOnGreen), {}, out);
    out.clear();
    renderer.Render(GreenSpaces(c.after), {}, out);
    EXPECT_EQ(!out.empty(), c.sent) << out.size() << " bytes";
  }
  {
    SCOPED_TRACE("a letter on a space of another foreground is drawn in its own colour");
    FrameRenderer renderer;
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
// colour is in force.
TEST(ScreenBytes, TheSecondMenuCostsOnlyItsChangedCells) {
  testing::WholeRun run;
  run.WriteFile("CONFIG.OLX", "QuotedFile = OLD.MSG\r\nReplyFile = NEW.MSG\r\n");
  run.WriteFile("HEADER.DAT", "1\r\nPolly Perch\r\nCaptain Flint\r\nCrackers\r\n");
  run.WriteFile("OLD.MSG", "Hello\r\n");
  run.keys().ThenType("5");
  run.Run("CONFIG.OLX");
  ASSERT_GE(run.frames().size(), 2u);
  // The frames as the terminal display renders them, one after the other.
  FrameRenderer renderer;
  std::string first;
  std::string second;
  renderer.Render(run.frames()[0], {}, first);
  renderer.Render(run.frames()[1], {}, second);
  EXPECT_LE(second.size(), 195u);
}

}  // namespace
}  // namespace parrotly

// What the terminal is sent for a screen change: only cells that look
// different. A space's foreground colour and blinking cannot be seen, so a
// working area cleared while another foreground is in force costs nothing.

#include "posix/terminal_display.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "tests/support/fake_console.h"
#include "tests/support/screens.h"
#include "tests/support/temp_dir.h"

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

class RenderingDisplay : public Display {
 public:
  void Present(const TextScreen& screen) override {
    std::string bytes;
    renderer.Render(Frame::Of(screen), {}, bytes);
    frames.push_back(std::move(bytes));
  }
  void Beep() override {}
  FrameRenderer renderer;
  std::vector<std::string> frames;
};

class NoOutput : public StandardOutput {
 public:
  void Write(std::string_view) override {}
};

// Pressing 5 on the first menu: the second menu differs from the first in a
// few cells only, and the viewport is cleared while the blinking prompt
// colour is in force.
TEST(ScreenBytes, TheSecondMenuCostsOnlyItsChangedCells) {
  testing::TempDir dir;
  dir.Write("CONFIG.OLX", "QuotedFile = OLD.MSG\r\nReplyFile = NEW.MSG\r\n");
  dir.Write("HEADER.DAT", "1\r\nPolly Perch\r\nCaptain Flint\r\nCrackers\r\n");
  dir.Write("OLD.MSG", "Hello\r\n");
  RenderingDisplay display;
  testing::ScriptedKeyboard keyboard;
  keyboard.ThenType("5");
  HostFileSystem host(dir.path(), dir.path());
  TextFiles files(host);
  TextScreen screen(display, keyboard);
  NoOutput out;
  const RunDevices devices{.screen = screen, .files = files, .standard_output = out};
  RunMainSequence(devices, "CONFIG.OLX");
  ASSERT_GE(display.frames.size(), 2u);
  EXPECT_LE(display.frames[1].size(), 195u);
}

}  // namespace
}  // namespace parrotly

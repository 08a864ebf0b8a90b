// The byte count of the first frame a real run draws: the banner, the green
// working area and the first menu, all cells painted.

#include <gtest/gtest.h>

#include <iostream>

#include "console/failure.h"
#include "console/file_system.h"
#include "console/terminal_display.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "quoting/style_menu.h"
#include "tests/support/fake_console.h"

namespace parrotly {
namespace {

// Renders each frame as the terminal display would and keeps the bytes.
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

TEST(FirstFrame, BannerWorkingAreaAndMenuFitTheByteBudget) {
  RenderingDisplay display;
  testing::ScriptedKeyboard keyboard;
  HostFileSystem file_system("/", "/");
  TextFiles files(file_system);
  TextScreen screen(display, keyboard);
  NoOutput out;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  Program program{screen, files, out};
#pragma GCC diagnostic pop
  // The start-up as the main sequence does it, then the menu up to its wait.
  screen.ClearScreen();
  screen.SetColor(7, 1);
  DrawBanner(program);
  screen.SetViewport(7, 25);
  screen.SetColor(15, 10);
  screen.ClearScreen();
  EXPECT_THROW(StyleMenu(program), RunStopped);  // no key comes
  ASSERT_FALSE(display.frames.empty());
  const std::size_t bytes = display.frames.front().size();
  std::cout << "first frame: " << bytes << " bytes\n";
  RecordProperty("first_frame_bytes", static_cast<int>(bytes));
  EXPECT_LE(bytes, 2650u);
}

}  // namespace
}  // namespace parrotly

// The program: one run of the main sequence on the platform this build was
// made for.

#include <memory>
#include <string>

#include "console/failure.h"
#include "console/platform.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"

namespace {

using namespace parrotly;

void Run(const std::string& command_line) {
  const std::unique_ptr<Platform> platform = OpenPlatform();
  TextFiles files(platform->file_system());
  TextScreen screen(platform->display(), platform->keyboard());
  ScreenOutput screen_output(screen);
  StandardOutput* redirected = platform->redirected_output();
  const RunDevices devices{
      .screen = screen,
      .files = files,
      .standard_output = redirected != nullptr ? *redirected : screen_output,
      .standard_error = &platform->standard_error(),
      .console_in_and_out = platform->console_in_and_out(),
  };

  try {
    RunMainSequence(devices, command_line);
  } catch (const RunStopped&) {
    // The run was stopped from outside; the last frame still goes out.
  }
  screen.Present();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command_line = CommandLineText(argc, argv);
  try {
    Run(command_line);
  } catch (...) {
    // The terminal is already restored by the unwinding; now fail loudly.
    throw;
  }
  return 0;
}

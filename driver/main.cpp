// SPDX-License-Identifier: MIT
// The program: one run of the main sequence on the platform this build was
// made for.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "about/program_flags.h"
#include "console/failure.h"
#include "console/platform.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "driver/run_settings.h"

namespace {

using namespace parrotly;

constexpr ProgramAbout kAbout{
    .name = "parrotly",
    .usage = "usage: parrotly CONFIG",
    .description =
        "Starts a reply for an offline mail reader. CONFIG is the reader's\n"
        "configuration file (a path ending in a backslash or slash means its\n"
        "Config.Olx), which names the work directory, the message being answered\n"
        "and the reply file. Parrotly shows a menu of four quoting styles and\n"
        "writes the reply; then the mail reader's script opens an editor on it.\n"
        "Keys may come from a pipe: printf 1 | parrotly Config.Olx writes a Simple\n"
        "reply.\n"
        "The manual (man parrotly; PARROTLY.TXT on Windows) has every rule.\n",
};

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

  // The reply and the screen are both code page 437.
  const ReplySettings settings = LoadRunSettings(
      platform->environment(), platform->standard_error(), "parrotly", false, Cp437Target());

  try {
    RunMainSequence(devices, command_line, settings);
  } catch (const RunStopped&) {
    // The run was stopped from outside; the last frame still goes out.
  }
  screen.Present();
}

}  // namespace

int main(int argc, char** argv) {
  // Asked for help or the version: answered before any screen or terminal mode.
  if (const std::optional<int> code = AnswerProgramFlag(SoleArgument(argc, argv), kAbout)) {
    return *code;
  }
  const std::string command_line = CommandLineText(argc, argv);
  try {
    Run(command_line);
  } catch (...) {
    // The terminal is already restored by the unwinding; now fail loudly.
    throw;
  }
  return 0;
}

// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// How the line on standard error about a reply that could not be written
// starts, after the program's name: "the reply was not written to PATH: WHY".
// A script that runs the program (parrotly-edit) tells it by this.
inline constexpr std::string_view kReplyNotWritten = "the reply was not written to ";

// What a failure does at this point of the run. It only moves forward.
enum class ErrorTrap { Untrapped, ToHelpScreen, ToFinish };

// The devices one run works on.
struct RunDevices {
  TextScreen& screen;
  TextFiles& files;
  StandardOutput& standard_output;
  // Standard error, for the one line about a reply that was not written;
  // none in most tests.
  StandardOutput* standard_error = nullptr;
  // Both standard input and standard output are the console: the failure
  // report ends with the closing wait.
  bool console_in_and_out = false;
  // The closing wait's pause, slept on clock (none: the steady clock), so
  // that keys pressed before the question was seen do not end the wait.
  std::chrono::milliseconds closing_pause{500};
  Clock* clock = nullptr;
};

// Every value of one run. The main sequence owns them and hands each stage
// what it reads; they come back as the run left them.
struct RunValues {
  std::string ConfigPath{};
  ConfigNames names{};
  Header header{};
  MessageLines lines{};
  std::optional<ReplyStyle> style{};  // the style chosen, once it is
  ErrorTrap error_trap = ErrorTrap::Untrapped;
};

// The whole life of one run: start-up, the stages in order under ErrorTrap,
// and the end. Returns when the run has ended; the exit code is always 0.
// command_line is the text that follows the program name; settings are the
// user's (LoadRunSettings).
RunValues RunMainSequence(const RunDevices& devices, std::string_view command_line,
                          const ReplySettings& settings = {});

// ConfigPath from the command-line text: leading spaces dropped, the text
// ends at CR or NUL, a to z upper-cased, trailing spaces kept.
std::string FormConfigPath(std::string_view command_line);

// The configuration's path as the user typed it (letters as they came,
// Config.Olx appended as ConfigPath gets it), for the lines that name it.
std::string TypedConfigPath(std::string_view command_line);

// The closing sequence: every channel closed (the reply writer closes its
// own), then CloseScreen. The caller then ends the run.
void Finish(TextScreen& screen, TextFiles& files);

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#include "driver/main_sequence.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/standard_output.h"
#include "console/string_rules.h"
#include "console/visible_text.h"
#include "driver/failure_report.h"
#include "help/config_error_screen.h"
#include "quoting/reply_writer.h"
#include "quoting/style_menu.h"
#include "quoting/style_screen.h"
#include "readers/configuration_reader.h"
#include "readers/message_loading.h"

namespace parrotly {

namespace {

// The code address in a failure report: one fixed code segment, and an offset
// per step of the main sequence, 0100 plus 10 hex for each step number (so a
// failure while Header.Dat is read, step 10, shows 1A2F:01A0). Finish counts
// as step 15 and the configuration error screen as step 16, for a failure
// raised in them after another one was handed on.
constexpr int kCodeSegment = 0x1A2F;
constexpr int kFinishStep = 15;
constexpr int kHelpScreenStep = 16;

std::string CodeAddress(int step) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", kCodeSegment, 0x0100 + 0x10 * step);
  return text;
}

// One run under ErrorTrap. A failure goes to the regime in force; once one
// has been handed to the help screen or to Finish, every further failure is
// reported.
class Run {
 public:
  Run(const RunDevices& devices, const ReplySettings& settings)
      : devices_(devices), settings_(settings) {}

  void Guarded(const std::function<void()>& piece) {
    try {
      piece();
    } catch (const Failure& failure) {
      OnFailure(failure);
    } catch (const RunStopped& stop) {
      OnStopped(stop);
    }
  }

  void Stages(std::string_view command_line);
  // The terminal went away: there is nothing left to draw on.
  bool hung_up() const { return hung_up_; }
  RunValues TakeValues() { return std::move(values_); }

 private:
  void Step(int number) { step_ = number; }

  void OnFailure(const Failure& failure) {
    if (handed_on_ || values_.error_trap == ErrorTrap::Untrapped) {
      handed_on_ = true;
      const std::string address = CodeAddress(step_);
      Guarded([&] { FailureReport(devices_, failure.number(), address); });
      return;
    }
    handed_on_ = true;
    if (values_.error_trap == ErrorTrap::ToHelpScreen) {
      // Shown once the terminal is given back, even if the help page is cut short.
      if (values_.ConfigPath.empty()) {
        Tell("no configuration was named", "", FailureMessage(failure.number()));
      } else {
        Tell("cannot read the configuration ", typed_config_path_,
             FailureMessage(failure.number()));
      }
      step_ = kHelpScreenStep;
      Guarded([&] {
        ConfigErrorScreen(devices_.screen);
        devices_.files.CloseAll();
      });
    } else {
      step_ = kFinishStep;
      Guarded([&] { Finish(devices_.screen, devices_.files); });
    }
  }

  void OnStopped(const RunStopped& stop) {
    switch (stop.why) {
      case RunStopped::Why::kInputEnded:
        // No key will ever come: end as a normal run ends.
        step_ = kFinishStep;
        handed_on_ = true;
        Guarded([&] { Finish(devices_.screen, devices_.files); });
        break;
      case RunStopped::Why::kBreakWhileBusy:
        // As at a prompt: "*Break*" where the cursor is, then as below.
        Guarded([&] { devices_.screen.Break(); });
        break;
      case RunStopped::Why::kBreak:
        // "*Break*" is already on the screen.
        handed_on_ = true;
        Guarded([&] {
          devices_.files.CloseAll();
          if (devices_.console_in_and_out) ClosingWait(devices_);
        });
        break;
      case RunStopped::Why::kHangUp:
        // Nobody is left to see anything; only the files matter.
        handed_on_ = true;
        hung_up_ = true;
        try {
          devices_.files.CloseAll();
        } catch (const Failure&) {
          // The channels are closed all the same.
        }
        break;
    }
  }

  // The one line on standard error that names what failed and why: the
  // configuration that could not be read, a reply that was not written. The
  // failure regime itself shows nothing more of it.
  void Tell(std::string_view what, std::string_view path, std::string_view why) const {
    std::string line(what);
    line += path;
    line += ": ";
    line += why;
    Tell(line);
  }

  // A line on standard error. The names in it come from the configuration,
  // so its control bytes are shown, not sent.
  void Tell(std::string_view line) const {
    if (devices_.standard_error == nullptr) return;
    devices_.standard_error->Write(MessageLine("parrotly", line));
  }

  void TellReplyNotWritten(std::string_view why) const {
    Tell(kReplyNotWritten, values_.names.WorkDir + values_.names.ReplyFile, why);
  }

  const RunDevices& devices_;
  const ReplySettings& settings_;
  RunValues values_;
  std::string typed_config_path_;
  int step_ = 0;
  bool handed_on_ = false;
  bool hung_up_ = false;
};

// The stages in their order, each handed what it reads; every move of
// ErrorTrap stands here, beside the stage it guards.
void Run::Stages(std::string_view command_line) {
  TextScreen& screen = devices_.screen;
  TextFiles& files = devices_.files;
  RunValues& v = values_;
  // Steps 1 to 6, the path formed and the start-up screen drawn, cannot fail.
  Step(1);
  v.ConfigPath = FormConfigPath(command_line);
  typed_config_path_ = TypedConfigPath(command_line);
  OpenScreen(screen);
  Step(7);
  v.ConfigPath = ResolveConfigPath(v.ConfigPath);
  v.error_trap = ErrorTrap::ToHelpScreen;  // the configuration file is about to be opened
  v.names = ReadConfiguration(files, v.ConfigPath);
  Step(8);
  files.CloseAll();
  screen.ClearScreen();
  Step(9);
  v.error_trap = ErrorTrap::Untrapped;
  Step(10);
  v.header = ReadHeader(files, v.names.WorkDir);
  Step(11);
  screen.ClearScreen();
  Step(12);
  v.error_trap = ErrorTrap::ToFinish;  // for the rest of the run
  Step(13);
  v.lines = LoadMessage(files, v.names);
  Step(14);
  v.style = StyleMenu(
      screen, v.header, v.lines, [&] { return LoadMessage(files, v.names); }, kDoubleLineBox,
      nullptr, settings_);
  try {
    WriteReply(files, v.names, *v.style, v.header, v.lines, settings_);
  } catch (const Failure& failure) {
    TellReplyNotWritten(FailureMessage(failure.number()));
    throw;
  } catch (const RunStopped&) {
    TellReplyNotWritten("the run was stopped");
    throw;
  }
  Step(kFinishStep);
  Finish(screen, files);
}

}  // namespace

namespace {

std::string_view PathText(std::string_view command_line) {
  std::string_view text = command_line;
  const auto first = text.find_first_not_of(' ');
  text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  const auto end = text.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string_view::npos) text = text.substr(0, end);
  return text;
}

}  // namespace

std::string FormConfigPath(std::string_view command_line) {
  return UpperCase(PathText(command_line));
}

std::string TypedConfigPath(std::string_view command_line) {
  return ResolveConfigPath(PathText(command_line));
}

void Finish(TextScreen& screen, TextFiles& files) {
  files.CloseAll();
  CloseScreen(screen);
}

RunValues RunMainSequence(const RunDevices& devices, std::string_view command_line,
                          const ReplySettings& settings) {
  // A read that takes long (a huge message) sends the screen as it stands,
  // the banner at least, rather than leave the terminal blank until the menu
  // waits for a key.
  SteadyClock steady;
  devices.files.ShowWhileReading(devices.clock != nullptr ? devices.clock : &steady,
                                 [&] { devices.screen.Present(); });
  Run run(devices, settings);
  run.Guarded([&] { run.Stages(command_line); });
  devices.files.ShowWhileReading(nullptr, {});
  if (!run.hung_up()) devices.screen.Present();
  return run.TakeValues();
}

}  // namespace parrotly

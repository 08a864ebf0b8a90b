#include "driver/main_sequence.h"

#include <cstdio>
#include <functional>
#include <string>

#include "console/failure.h"
#include "console/standard_output.h"
#include "console/string_rules.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/failure_report.h"
#include "help/config_error_screen.h"
#include "quoting/style_menu.h"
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
  explicit Run(Program& program) : program_(program) {}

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

 private:
  void Step(int number) { step_ = number; }

  void OnFailure(const Failure& failure) {
    if (handed_on_ || program_.error_trap == ErrorTrap::Untrapped) {
      handed_on_ = true;
      const std::string address = CodeAddress(step_);
      Guarded([&] { FailureReport(program_, failure.number(), address); });
      return;
    }
    handed_on_ = true;
    if (program_.error_trap == ErrorTrap::ToHelpScreen) {
      step_ = kHelpScreenStep;
      Guarded([&] { ConfigErrorScreen(program_); });
    } else {
      step_ = kFinishStep;
      Guarded([&] { Finish(program_); });
    }
  }

  void OnStopped(const RunStopped& stop) {
    switch (stop.why) {
      case RunStopped::Why::kInputEnded:
        // No key will ever come: end as a normal run ends.
        step_ = kFinishStep;
        handed_on_ = true;
        Guarded([&] { Finish(program_); });
        break;
      case RunStopped::Why::kBreak:
        // "*Break*" is already on the screen.
        handed_on_ = true;
        Guarded([&] {
          program_.files.CloseAll();
          if (program_.console_in_and_out) ClosingWait(program_);
        });
        break;
      case RunStopped::Why::kHangUp:
        // Nobody is left to see anything; only the files matter.
        handed_on_ = true;
        hung_up_ = true;
        try {
          program_.files.CloseAll();
        } catch (const Failure&) {
          // The channels are closed all the same.
        }
        break;
    }
  }

  Program& program_;
  int step_ = 0;
  bool handed_on_ = false;
  bool hung_up_ = false;
};

void Run::Stages(std::string_view command_line) {
  Program& program = program_;
  TextScreen& screen = program.screen;
  Step(1);
  screen.ClearScreen();
  Step(2);
  program.ConfigPath = FormConfigPath(command_line);
  Step(3);
  screen.SetColor(7, 1);
  DrawBanner(program);
  Step(4);
  screen.SetViewport(7, 25);
  Step(5);
  screen.SetColor(15, 10);
  Step(6);
  screen.ClearScreen();
  Step(7);
  ReadConfiguration(program);  // moves ErrorTrap to ToHelpScreen itself
  Step(8);
  program.files.CloseAll();
  screen.ClearScreen();
  Step(9);
  program.error_trap = ErrorTrap::Untrapped;
  Step(10);
  ReadHeader(program);
  Step(11);
  screen.ClearScreen();
  Step(12);
  program.error_trap = ErrorTrap::ToFinish;
  Step(13);
  LoadMessage(program);
  Step(14);
  StyleMenu(program, [&] { ReloadMessage(program); });  // ends in the reply writers
  Step(kFinishStep);
  Finish(program);
}

}  // namespace

std::string FormConfigPath(std::string_view command_line) {
  std::string_view text = command_line;
  const auto first = text.find_first_not_of(' ');
  text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  const auto end = text.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string_view::npos) text = text.substr(0, end);
  return UpperCase(text);
}

void DrawBanner(Program& program) {
  // The maker's own texts, each within its field: board name in columns 4 to
  // 33, telephone number 4 to 30, copyright notice 31 to 70, network label 72
  // to 79, node address 71 to 79.
  static constexpr std::string_view kBoardName = "The Parrot's Perch BBS";
  static constexpr std::string_view kTelephone = "(555) 014-2790";
  static constexpr std::string_view kCopyright = "(C) Copyright 1994 Perch Software Works";
  static constexpr std::string_view kNetworkLabel = "PerchNet";
  static constexpr std::string_view kNodeAddress = "7:314/159";

  TextScreen& s = program.screen;
  const std::string vertical = CharOf(186);
  const std::string horizontal = RepeatChar(78, static_cast<unsigned char>(205));

  s.WriteText(CharOf(201));
  s.WriteText(horizontal);
  s.WriteText(CharOf(187));

  s.WriteText(vertical);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(vertical);
  s.TabTo(4);
  s.WriteText(kBoardName);
  s.SetColor(15);
  s.TabTo(34);
  s.WriteText("Parrotly v1.0");
  s.SetColor(7);
  s.TabTo(72);
  s.WriteText(kNetworkLabel);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(JoinText(JoinText(vertical, "  "), kTelephone));
  s.SetColor(15);
  s.TabTo(31);
  s.WriteText(kCopyright);
  s.SetColor(7);
  s.TabTo(71);
  s.WriteText(kNodeAddress);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(vertical);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(CharOf(200));
  s.WriteText(horizontal);
  s.WriteText(CharOf(188));
  s.EndLine();
}

void Finish(Program& program) {
  program.files.CloseAll();
  program.screen.SetColor(7, 0);
  program.screen.MoveCursor(25, 1);
}

void RunMainSequence(Program& program, std::string_view command_line) {
  Run run(program);
  run.Guarded([&] { run.Stages(command_line); });
  if (!run.hung_up()) program.screen.Present();
}

}  // namespace parrotly

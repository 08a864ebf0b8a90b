// SPDX-License-Identifier: MIT
#include "windows/console_guard.h"

#include <atomic>

namespace parrotly {

namespace {

// What the handler and the crash filter restore. Set before they are
// installed, read by them; nothing else changes it during the run.
struct Saved {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  bool have_input = false;
  bool have_output = false;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 7;
  bool have_screen = false;
};

Saved saved;
std::atomic<bool> stop_requested{false};
std::atomic<bool> break_pending{false};
std::atomic<bool> restored{false};
HANDLE wake = nullptr;  // manual reset: set by the handler
HANDLE done = nullptr;  // set once the console is given back
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

void RestoreSaved() {
  if (restored.exchange(true)) return;
  if (saved.have_input) ::SetConsoleMode(saved.input, saved.input_mode);
  if (saved.have_output) ::SetConsoleMode(saved.output, saved.output_mode);
  if (saved.have_screen) {
    ::SetConsoleCursorInfo(saved.output, &saved.cursor);
    ::SetConsoleTextAttribute(saved.output, saved.attributes);
  }
}

BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      break_pending = true;
      ::SetEvent(wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process when this returns: let the run end first.
      stop_requested = true;
      ::SetEvent(wake);
      ::WaitForSingleObject(done, 4000);
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  RestoreSaved();
  return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) {
  saved = Saved{};
  stop_requested = false;
  break_pending = false;
  restored = false;
  wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

  if (input != nullptr && ::GetConsoleMode(input, &saved.input_mode)) {
    saved.input = input;
    saved.have_input = true;
  }
  if (output != nullptr && ::GetConsoleMode(output, &saved.output_mode)) {
    saved.output = output;
    saved.have_output = true;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleCursorInfo(output, &saved.cursor) &&
        ::GetConsoleScreenBufferInfo(output, &info)) {
      saved.attributes = info.wAttributes;
      saved.have_screen = true;
    }
  }

  previous_filter = ::SetUnhandledExceptionFilter(OnCrash);
  ::SetConsoleCtrlHandler(OnControl, TRUE);
  if (saved.have_input) {
    const DWORD raw =
        saved.input_mode &
        ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                            ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    ::SetConsoleMode(input, raw | ENABLE_WINDOW_INPUT);
  }
  // The beep is the bell character, which only processed output sounds.
  if (saved.have_output) ::SetConsoleMode(output, saved.output_mode | ENABLE_PROCESSED_OUTPUT);
}

ConsoleGuard::~ConsoleGuard() {
  Restore();
  ::SetConsoleCtrlHandler(OnControl, FALSE);
  ::SetUnhandledExceptionFilter(previous_filter);
  ::SetEvent(done);
  // The events stay: a handler may still touch them until the process ends.
}

HANDLE ConsoleGuard::wake_event() const {
  return wake;
}

void ConsoleGuard::DrainWakeUps() const {
  ::ResetEvent(wake);
}

bool ConsoleGuard::StopRequested() const {
  return stop_requested;
}

bool ConsoleGuard::TakeBreak() const {
  return break_pending.exchange(false);
}

void ConsoleGuard::Restore() {
  if (restored_) return;
  restored_ = true;
  RestoreSaved();
}

}  // namespace parrotly

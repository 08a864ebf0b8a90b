// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace parrotly {

// Owns the console's modes for the life of the run.
//
// The input console is set to deliver every key as an event, unechoed and
// without line editing; Ctrl+C is then a key like any other. The modes of
// input and output, the cursor's size and visibility and the colours later
// output gets are saved first and put back when the guard goes: a normal end,
// an exception, closing the console window (the handler waits for the run to
// give the console back before the system ends the process), or a crash (the
// unhandled-exception filter restores them, then lets the system go on).
// Ctrl+Break, and Ctrl+C where the console still signals it (standard input
// not the console), only note a break and wake the keyboard's wait.
//
// One guard at a time: the control handler and the crash filter can only
// reach process-wide state.
class ConsoleGuard {
 public:
  // input, output: the console handles whose modes change; null for none.
  ConsoleGuard(HANDLE input, HANDLE output);
  ~ConsoleGuard();
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;

  // Signalled when a break or a stop request came; the keyboard waits on it.
  HANDLE wake_event() const;
  void DrainWakeUps() const;
  // The console window is closing or the session ends.
  bool StopRequested() const;
  // Ctrl+Break came since the last call.
  bool TakeBreak() const;

  // Puts the modes back now; the destructor then has nothing left to do.
  void Restore();

 private:
  bool restored_ = false;
};

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

#include "console/clock.h"
#include "console/text_screen.h"
#include "terminal/key_queue.h"

namespace parrotly {

class ConsoleGuard;

// The keyboard of a Windows run. From the console: its input events, each
// key-down turned into the PC's key text; the console's input buffer holds
// the keys typed ahead. From a pipe or file: its bytes as keys, decoded as
// on POSIX. Waiting blocks on the input handle and the guard's event, so it
// costs no CPU.
class ConsoleKeyboard : public Keyboard {
 public:
  // guard may be null: then no break or stop request wakes the wait. clock,
  // when given, measures the waits for the rest of a key's bytes.
  ConsoleKeyboard(HANDLE input, bool is_console, const ConsoleGuard* guard, Clock* clock = nullptr);
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  std::string Poll() override;
  // Throws RunStopped: kInputEnded at the end of a pipe or file, kHangUp when
  // the console window is closing.
  void Wait() override;
  // Drops the keys typed ahead on the console and a break not yet taken.
  // Piped input is a script read in order, so nothing of it counts as typed
  // ahead.
  void DiscardTypeAhead() override;

 private:
  void TakeBreak();
  // Console: every event waiting now. False when the console is gone.
  bool ReadEvents();
  // Pipe or file: what is there now (block: at least one byte or the end).
  void ReadBytes(bool block);

  HANDLE input_;
  bool console_;
  const ConsoleGuard* guard_;
  bool pipe_ = false;
  bool ended_ = false;
  bool resized_ = false;
  SteadyClock steady_clock_;
  Clock& clock_;
  KeyQueue queue_;
};

}  // namespace parrotly

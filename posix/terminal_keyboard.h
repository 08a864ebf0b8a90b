// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "console/clock.h"
#include "console/text_screen.h"
#include "terminal/key_queue.h"

namespace parrotly {

class TerminalGuard;

// What the keyboard's owner does for job control; either may be empty.
struct JobControl {
  // Hands the terminal back, stops the job (TerminalGuard::Suspend) and
  // takes the terminal again once it is continued.
  std::function<void()> suspend;
  // The job was continued after a stop the run did not make itself.
  std::function<void()> continued;
};

// The keyboard read from a file descriptor: a terminal in raw mode, or a pipe
// or file whose bytes are the keys. Waiting blocks in poll(), so it costs no
// CPU; the guard's wake-up pipe ends the wait for a redraw or a stop signal.
// SIGINT comes as the key Ctrl+C. The terminal's suspend key (Ctrl+Z), which
// raw mode hands over as a byte, and SIGTSTP, SIGTTIN and SIGTTOU suspend the
// run in the wait; after it (or any SIGCONT) the wait returns for a redraw.
class TerminalKeyboard : public Keyboard {
 public:
  // guard may be null: then no signal wakes the wait. clock, when given,
  // measures the waits for the rest of a key's bytes.
  TerminalKeyboard(int fd, bool is_terminal, TerminalGuard* guard, JobControl job = {},
                   Clock* clock = nullptr);
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string Poll() override;
  // Throws RunStopped: kInputEnded at the end of a pipe or file, kHangUp when
  // the terminal has gone or a stop signal came.
  void Wait() override;
  // Drops the keys typed ahead on a terminal. Piped input is a script read in
  // order, so nothing of it counts as typed ahead.
  void DiscardTypeAhead() override;

  // Between two blocks of a file, where no key is waited for: on a terminal,
  // reads what was typed without waiting, and does at once what the wait
  // would do for the suspend key (Ctrl+Z), SIGTSTP, SIGTTIN, SIGTTOU and
  // SIGCONT. True when Ctrl+C is among the keys typed (they stay queued).
  bool HearBetweenBlocks();

 private:
  enum class Ended { kNo, kInputEnded, kHangUp };

  void ReadOnce();
  // The job control the wait does: true when something was done.
  bool DoJobControl();

  int fd_;
  bool terminal_;
  TerminalGuard* guard_;
  JobControl job_;
  SteadyClock steady_clock_;
  Clock& clock_;
  KeyQueue queue_;
  Ended ended_ = Ended::kNo;
};

}  // namespace parrotly

#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/text_screen.h"

namespace parrotly {

class TerminalGuard;

// The keyboard read from a file descriptor: a terminal in raw mode, or a pipe
// or file whose bytes are the keys. Waiting blocks in poll(), so it costs no
// CPU; the guard's wake-up pipe ends the wait for a redraw or a stop signal.
class TerminalKeyboard : public Keyboard {
 public:
  // guard may be null: then no signal wakes the wait.
  TerminalKeyboard(int fd, bool is_terminal, const TerminalGuard* guard);

  std::string Poll() override;
  // Throws RunStopped: kInputEnded at the end of a pipe or file, kHangUp when
  // the terminal has gone or a stop signal came.
  void Wait() override;
  // Drops the keys typed ahead on a terminal. Piped input is a script read in
  // order, so nothing of it counts as typed ahead.
  void DiscardTypeAhead() override;

 private:
  enum class Ended { kNo, kInputEnded, kHangUp };

  void ReadOnce();
  void TakeKeys();
  void ExpireEscape();

  int fd_;
  bool terminal_;
  const TerminalGuard* guard_;
  KeyDecoder decoder_;
  std::vector<std::string> decoded_;
  std::deque<std::string> keys_;
  std::chrono::steady_clock::time_point held_since_{};
  Ended ended_ = Ended::kNo;
};

}  // namespace parrotly

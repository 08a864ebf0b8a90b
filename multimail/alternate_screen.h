#pragma once

// The screen's terminal in its alternate screen for the menu, as MultiMail
// itself is: what was there before comes back afterwards. Part of the program
// (POSIX and terminfo), not of the library.

#include <string>

namespace parrotly::multimail {

class AlternateScreen {
 public:
  // The terminal is standard output when that is one, else /dev/tty. The
  // sequences are the terminal type's own (smcup, rmcup); a terminal without
  // them (TERM=dumb) gets none.
  AlternateScreen();
  ~AlternateScreen();
  AlternateScreen(const AlternateScreen&) = delete;
  AlternateScreen& operator=(const AlternateScreen&) = delete;

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string leave_;
};

}  // namespace parrotly::multimail

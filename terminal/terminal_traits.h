#pragma once

#include <string>

namespace parrotly {

// What a terminal can do, as far as drawing frames goes (its terminfo entry).
struct TerminalTraits {
  // It can place the cursor (cup). Without that it gets no escape sequences
  // at all: each screen is printed as plain rows of text.
  bool addressable = true;
  // Erasing paints the current background colour (bce).
  bool erases_with_background = false;
  // It repeats the last character written (rep, CSI n b), if ASCII.
  bool repeats = false;
  // Writing its last column moves the cursor to the next row at once (am
  // without xenl), so its bottom-right cell would scroll the screen.
  bool wraps_at_once = false;
  // Where the run keeps to the terminal's alternate screen: what enters it
  // (smcup) and leaves it (rmcup), so that what the terminal showed before
  // comes back at the end and while the job is stopped. Empty: the screen
  // itself.
  std::string enter_alternate_screen = {};
  std::string leave_alternate_screen = {};
  friend bool operator==(const TerminalTraits&, const TerminalTraits&) = default;
};

}  // namespace parrotly

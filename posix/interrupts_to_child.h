// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

namespace parrotly {

// While a child the user talks to runs (the editor, the program), the
// terminal's interrupt and quit are its (it may take them as keys), not a
// reason to end here, as system() has it: both are ignored from here to the
// end of the scope, then as they were.
class InterruptsToChild {
 public:
  InterruptsToChild();
  ~InterruptsToChild();
  InterruptsToChild(const InterruptsToChild&) = delete;
  InterruptsToChild& operator=(const InterruptsToChild&) = delete;

  // In the child, before it runs another program: both as they were.
  void RestoreInChild() const;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

}  // namespace parrotly

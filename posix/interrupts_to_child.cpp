// SPDX-License-Identifier: MIT
#include "posix/interrupts_to_child.h"

namespace parrotly {

InterruptsToChild::InterruptsToChild() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_int_);
  ::sigaction(SIGQUIT, &ignore, &old_quit_);
}

InterruptsToChild::~InterruptsToChild() {
  RestoreInChild();
}

// An ignored signal stays ignored across exec, so without this call the child's program would
// start with both ignored. sigaction may be called after fork.
void InterruptsToChild::RestoreInChild() const {
  ::sigaction(SIGINT, &old_int_, nullptr);
  ::sigaction(SIGQUIT, &old_quit_, nullptr);
}

}  // namespace parrotly

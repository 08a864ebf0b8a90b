// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "terminal/terminal_traits.h"

namespace parrotly {

// The traits of the terminal type (TERM), from its terminfo entry (the
// system's libtinfo) for the terminal on fd. A type without an entry gets
// xterm's strings (XtermTraits); no type at all counts as a terminal that
// cannot address the cursor, as an entry without cup does. alternate_screen:
// the run keeps to the alternate screen (smcup, rmcup) where the entry has
// one.
TerminalTraits ReadTerminfo(const char* type, int fd, bool alternate_screen = false);

// What xterm-256color's entry says, built in.
TerminalTraits XtermTraits(bool alternate_screen = false);

// A control string with its parameters filled in by libtinfo (tiparm), its
// padding dropped: a terminal on a pseudo-terminal or a serial line with
// flow control needs none.
std::string FormatControl(const std::string& form, int first, int second);

}  // namespace parrotly

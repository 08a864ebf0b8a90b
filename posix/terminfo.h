#pragma once

#include "terminal/terminal_traits.h"

namespace parrotly {

// The traits of the terminal type (TERM), from its terminfo entry (the
// system's libtinfo) for the terminal on fd. No entry, or no type, counts as a
// terminal that cannot address the cursor. alternate_screen: the run keeps
// to the alternate screen (smcup, rmcup) where the entry has one.
TerminalTraits ReadTerminfo(const char* type, int fd, bool alternate_screen = false);

}  // namespace parrotly

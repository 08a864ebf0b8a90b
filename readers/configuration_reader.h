#pragma once

#include "run/program.h"

namespace parrotly {

// Resolves ConfigPath, sets ErrorTrap to ToHelpScreen, then scans the
// configuration file on channel 1 for WORK, QUOTEDFILE and REPLYFILE. Leaves
// channel 1 open at the end of the file.
void ReadConfiguration(Program& program);

}  // namespace parrotly

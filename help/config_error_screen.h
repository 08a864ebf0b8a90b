#pragma once

#include "run/program.h"

namespace parrotly {

// The red error box, the help page and their two prompts. Ends the run: the
// caller returns once it is done.
void ConfigErrorScreen(Program& program);
void PressEnterPrompt(Program& program);

}  // namespace parrotly

#pragma once

#include <string_view>

#include "run/program.h"

namespace parrotly {

// The whole life of one run: start-up, the stages in order under ErrorTrap,
// and the end. Returns when the run has ended; the exit code is always 0.
// command_line is the text that follows the program name.
void RunMainSequence(Program& program, std::string_view command_line);

// ConfigPath from the command-line text: leading spaces dropped, the text
// ends at CR or NUL, a to z upper-cased, trailing spaces kept.
std::string FormConfigPath(std::string_view command_line);

// The title box on rows 1 to 6.
void DrawBanner(Program& program);

// The closing sequence of a normal run: every channel closed, light grey on
// black, cursor to row 25, column 1. The caller then ends the run.
void Finish(Program& program);

}  // namespace parrotly

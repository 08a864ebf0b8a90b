#pragma once

#include <string>
#include <string_view>

#include "console/text_output.h"
#include "run/program.h"

namespace parrotly {

// The framed text of one message line: its characters 4 to 76.
std::string WindowText(std::string_view line);

// The Window box on an output (the screen or channel 3), framing MessageLines
// 1 to count.
void WindowBox(TextOutput& output, const Program& program, int count);

}  // namespace parrotly

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/text_output.h"

namespace parrotly {

// The framed text of one message line: its characters 4 to 76.
std::string WindowText(std::string_view line);

// The Window box on an output (the screen or the reply's channel), captioned
// with the author's name and framing the lines.
void WindowBox(TextOutput& output, std::string_view name, std::span<const std::string> lines);

}  // namespace parrotly

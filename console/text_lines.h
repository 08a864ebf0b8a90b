#pragma once

// A text as lines with LF ends, as the readers' files for the front ends
// hold it.

#include <string>
#include <string_view>
#include <vector>

namespace parrotly {

// The lines of a text with LF ends (a CR before a LF dropped); a last line
// without a LF counts, an empty text has no line.
std::vector<std::string> SplitLines(std::string_view bytes);

// The lines joined with a LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace parrotly

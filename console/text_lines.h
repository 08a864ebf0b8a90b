// SPDX-License-Identifier: MIT
#pragma once

// A text as lines with LF ends, as the readers' files for the front ends
// hold it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly {

// The lines of a text with LF ends (a CR before a LF dropped); a last line
// without a LF counts, an empty text has no line.
std::vector<std::string> SplitLines(std::string_view bytes);

// The first line of such a text (not empty), as SplitLines reads it, taken
// off the text: the lines read in place, one at a time.
std::string_view TakeLine(std::string_view& bytes);

// The first count lines of such a text, as the stretch of it that holds
// them (their ends included).
std::string_view FirstLines(std::string_view bytes, std::size_t count);

// The lines joined with a LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

// The byte-order mark a UTF-8 text may start with; the text starts after it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
std::string_view WithoutByteOrderMark(std::string_view bytes);

// The line end a text uses, taken from its first: "\r\n", "\r" (an old Mac
// editor's) or "\n"; "\n" when it has none.
std::string_view LineEndOf(std::string_view bytes);

// The lines of a text whose line end is end (LineEndOf): for "\r" at each CR
// LF, lone CR and lone LF, as the settings file's lines end; else as
// SplitLines.
std::vector<std::string> SplitLinesAt(std::string_view bytes, std::string_view end);
// The first line of such a text (not empty), taken off it: read in place.
std::string_view TakeLineAt(std::string_view& bytes, std::string_view end);

}  // namespace parrotly

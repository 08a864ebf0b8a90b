#pragma once

// The quoted lines shaped by the user's settings before the preview shows
// them and the writer writes them: the trimmed parts left out, long lines
// wrapped at word boundaries with their quote mark. Pure, on lines.

#include <string>
#include <string_view>

#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// A line's quote mark and what follows it. The mark is every group of up to
// three blanks, up to four capital letters (initials, as in " JR> ") and one
// or more ">", then one blank: "> ", ">> ", "> > ", " JR> ", " JR> MK> ".
// depth counts its ">".
struct MarkedLine {
  std::string_view mark;
  std::string_view text;
  int depth = 0;
};
MarkedLine SplitMark(std::string_view line);

// The lines with the trims of shape left out, then (wrap) each line longer
// than shape.width broken at blanks into lines of at most that many
// characters, each carrying the line's mark; a word longer than the room
// stays whole on a line of its own. Tabs count to the next multiple of 8.
// Cut is not done here: the writer cuts, so the preview keeps showing whole
// lines as the classic program always has. utf8: a character may take
// several bytes (the mail front end's files).
MessageLines ShapeQuote(const MessageLines& lines, const QuoteShape& shape, bool utf8 = false);

// The shape for a style: the Window box wraps to its 73 columns at most.
QuoteShape ShapeForStyle(const QuoteShape& shape, QuoteStyle style);

}  // namespace parrotly

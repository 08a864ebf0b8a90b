// SPDX-License-Identifier: MIT
#pragma once

// The quote engine: the quoted lines shaped by the user's settings before
// the preview shows them and the writer writes them. The trimmed parts are
// left out; long lines are wrapped, or whole paragraphs re-flowed, at word
// boundaries, each line keeping the mark of the line its words came from.
// Cut is not done here: the writer cuts, so the preview keeps showing whole
// lines as the classic program always has.
//
// It reads the lines once front to back (a look ahead past blank lines and a
// look back over the closing lines at most), holds one line being filled,
// and hands each shaped line to a sink as soon as it is done; the sink may
// stop it, so a preview shapes only what it shows.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "quoting/quote_marks.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// The quoted lines the engine reads: lines held one a string, or a block of
// text whose lines end at LF (a CR before the LF dropped; a last line
// without a LF counts), read in place.
class QuoteLines {
 public:
  // Implicit, so the lines a front end holds pass as they are.
  // cppcheck-suppress noExplicitConstructor
  QuoteLines(const MessageLines& lines);  // NOLINT(google-explicit-constructor)
  explicit QuoteLines(std::span<const std::string> lines);
  explicit QuoteLines(std::string_view text);

  // A line's place: its index, or its offset in the text.
  using Place = std::size_t;
  Place Begin() const { return 0; }
  Place End() const { return held_ ? lines_.size() : text_.size(); }
  // The line at place (before End), and place moved past it.
  std::string_view Read(Place& place) const;
  // The place of the line before the one at place (after Begin).
  Place Before(Place place) const;

 private:
  bool held_ = true;
  std::span<const std::string> lines_{};
  std::string_view text_{};
};

struct ShapeOptions {
  // A character may take several bytes, and widths are those of UTF-8
  // (the mail front end's files); otherwise one byte is one column.
  bool utf8 = false;
  // The reader's own mark where the front end knows it (see SplitMark).
  std::string_view outer_mark{};
};

// Takes one shaped line; false when it wants no more.
using QuoteSink = std::function<bool(std::string_view line)>;

// The quote shaped, a line at a time into sink; false when the sink stopped
// it before the end.
bool ShapeQuote(const QuoteLines& quote, const QuoteShape& shape, const ShapeOptions& options,
                const QuoteSink& sink);

// The same, collected.
MessageLines ShapeQuote(const MessageLines& lines, const QuoteShape& shape, bool utf8 = false);
MessageLines ShapeQuote(const QuoteLines& quote, const QuoteShape& shape,
                        const ShapeOptions& options);

// The shape for a style: the Window box wraps to its 73 columns at most.
QuoteShape ShapeForStyle(const QuoteShape& shape, ReplyStyle style);

}  // namespace parrotly

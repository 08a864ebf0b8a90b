// SPDX-License-Identifier: MIT
#include "quoting/quote_shape.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/visible_text.h"
#include "quoting/window_style.h"

namespace parrotly {

QuoteLines::QuoteLines(const MessageLines& lines) : lines_(lines) {}
QuoteLines::QuoteLines(std::span<const std::string> lines) : lines_(lines) {}
QuoteLines::QuoteLines(std::string_view text) : held_(false), text_(text) {}

std::string_view QuoteLines::Read(Place& place) const {
  if (held_) return lines_[place++];
  const std::size_t end = text_.find('\n', place);
  if (end == std::string_view::npos) {
    const std::string_view line = text_.substr(place);
    place = text_.size();
    return line;
  }
  std::string_view line = text_.substr(place, end - place);
  if (line.ends_with('\r')) line.remove_suffix(1);
  place = end + 1;
  return line;
}

QuoteLines::Place QuoteLines::Before(Place place) const {
  if (held_) return place - 1;
  // The line before ends at the LF before place, or is the last line, which
  // has none.
  const std::size_t end = text_[place - 1] == '\n' ? place - 1 : place;
  if (end == 0) return 0;
  const std::size_t lf = text_.rfind('\n', end - 1);
  return lf == std::string_view::npos ? 0 : lf + 1;
}

namespace {

using Place = QuoteLines::Place;

// The widest text (after its mark) that mail and news readers and writers
// wrap their lines to.
constexpr std::size_t kWidestWrappedText = 80;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

std::string_view RightTrimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view LeftTrimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The parts a trim may name, each read in the text after the line's mark.
bool IsSignatureLine(std::string_view text) {
  return text == "-- " || text == "--";
}
bool IsTearline(std::string_view text) {
  return RightTrimmed(text) == "---" || text.starts_with("--- ");
}
bool IsOrigin(std::string_view text) {
  return LeftTrimmed(text).starts_with("* Origin:");
}
bool IsKludge(std::string_view line, std::string_view text) {
  return line.starts_with('\x01') || text.starts_with('\x01');
}
bool IsSeenByOrPath(std::string_view text) {
  return text.starts_with("SEEN-BY:") || text.starts_with("PATH:");
}
bool IsTagline(std::string_view text) {
  return RightTrimmed(text) == "..." || text.starts_with("... ");
}
bool IsClosingLine(std::string_view line, std::string_view text) {
  return IsBlankText(text) || IsTearline(text) || IsOrigin(text) || IsSeenByOrPath(text) ||
         IsKludge(line, text);
}

// A list item: a bullet ("-", "*", "+", "•") or a number or letter with "."
// or ")" ("1.", "12)", "a)", "(3)"), then a blank.
bool IsListItem(std::string_view text) {
  const auto blank_at = [&](std::size_t at) { return at < text.size() && IsBlank(text[at]); };
  if (text.starts_with("\xE2\x80\xA2")) return blank_at(3);
  if (!text.empty() && (text[0] == '-' || text[0] == '*' || text[0] == '+')) return blank_at(1);
  std::size_t at = text.starts_with('(') ? 1 : 0;
  const std::size_t from = at;
  while (at < text.size() && at - from < 3 && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == from && at < text.size() &&
      ((text[at] >= 'a' && text[at] <= 'z') || (text[at] >= 'A' && text[at] <= 'Z'))) {
    ++at;
  }
  if (at == from || at >= text.size()) return false;
  if (text[at] != ')' && !(text[at] == '.' && from == 0)) return false;
  return blank_at(at + 1);
}

std::string_view FirstWord(std::string_view text) {
  text = LeftTrimmed(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(0, end);
}

// A quoted line the trims keep.
struct Kept {
  std::string_view line;
  MarkedLine marked;
  bool signature = false;  // a line of a signature (kept when it is not trimmed)
};

// The lines in order without the trimmed ones. The closing lines are found
// once, from the end back; a signature's end and whether a blank line is
// among the blank lines at the end are found by looking ahead, each look
// remembered, so no line is read more than a few times.
class Trimmer {
 public:
  Trimmer(const QuoteLines& quote, const QuoteTrims& trims, std::string_view outer)
      : quote_(&quote), trims_(trims), outer_(outer), at_(quote.Begin()) {
    // cppcheck-suppress useInitializationList ; found by the walk back below
    closing_ = quote.End();
    while (closing_ > quote.Begin()) {
      Place before = quote.Before(closing_);
      const Place line_at = before;
      const std::string_view line = quote.Read(before);
      if (!IsClosingLine(line, Mark(line).text)) break;
      closing_ = line_at;
    }
    if (trims.tagline) {
      // The message's last line of text before its closing lines.
      for (Place end = closing_; end > quote.Begin();) {
        Place before = quote.Before(end);
        const Place line_at = before;
        const std::string_view text = Mark(quote.Read(before)).text;
        if (IsBlankText(text)) {
          end = line_at;
          continue;
        }
        if (IsTagline(text)) tagline_ = line_at;
        break;
      }
    }
    blank_end_ = trims.blank_end;
  }

  std::optional<Kept> Next() {
    while (at_ < quote_->End()) {
      const Place place = at_;
      const std::string_view line = quote_->Read(at_);
      const MarkedLine marked = Mark(line);
      const std::string_view text = marked.text;
      if (trims_.kludges && IsKludge(line, text)) continue;
      const bool closing = place >= closing_;
      const bool signature = InSignature(place, marked, closing);
      if (signature && trims_.signature) continue;
      if (closing && ((trims_.tearline && IsTearline(text)) || (trims_.origin && IsOrigin(text)) ||
                      (trims_.kludges && IsSeenByOrPath(text)))) {
        continue;
      }
      if (place == tagline_) continue;
      if (blank_end_ && IsBlankText(text) && !TextFollows(place)) {
        at_ = quote_->End();
        return std::nullopt;
      }
      last_ = place;
      return Kept{line, marked, signature};
    }
    return std::nullopt;
  }

 private:
  MarkedLine Mark(std::string_view line) const { return SplitMark(line, outer_); }

  // A signature runs from its "-- " line through its last line of text as
  // deeply quoted as it (or more) before the first line of text quoted less
  // deeply, then the blank lines right after that are as deeply quoted. Its
  // text stops where the closing lines start; its blank lines may go on
  // among them.
  bool InSignature(Place place, const MarkedLine& marked, bool closing) {
    const bool blank = IsBlankText(marked.text);
    if (signature_ && !trailing_) {
      if (!blank) {
        if (!closing && marked.depth >= depth_) return true;
        signature_ = false;
      } else if (place < text_until_ || DeepTextFollows()) {
        return true;
      } else {
        trailing_ = true;
      }
    }
    if (signature_ && trailing_) {
      if (blank && marked.depth >= depth_) return true;
      signature_ = false;
    }
    if (!closing && IsSignatureLine(marked.text)) {
      signature_ = true;
      trailing_ = false;
      depth_ = marked.depth;
      return true;
    }
    return false;
  }

  // Whether, past blank lines, a line of the signature's text comes before
  // the closing lines; remembered in text_until_.
  bool DeepTextFollows() {
    for (Place at = at_; at < closing_;) {
      const Place line_at = at;
      const std::string_view line = quote_->Read(at);
      const MarkedLine marked = Mark(line);
      if (IsBlankText(marked.text) || (trims_.kludges && IsKludge(line, marked.text))) continue;
      if (marked.depth < depth_) return false;
      text_until_ = line_at;
      return true;
    }
    return false;
  }

  // Whether a kept line of text follows the blank line at place; remembered
  // in text_after_.
  bool TextFollows(Place place) {
    if (place < text_after_) return true;
    Trimmer ahead = *this;
    ahead.blank_end_ = false;
    while (const std::optional<Kept> kept = ahead.Next()) {
      if (!IsBlankText(kept->marked.text)) {
        text_after_ = ahead.last_;
        return true;
      }
    }
    return false;
  }

  const QuoteLines* quote_;
  QuoteTrims trims_;
  std::string_view outer_;
  Place at_;
  Place last_ = 0;
  Place closing_ = 0;
  Place tagline_ = static_cast<Place>(-1);
  bool blank_end_ = false;
  Place text_after_ = 0;
  bool signature_ = false;
  bool trailing_ = false;
  int depth_ = 0;
  Place text_until_ = 0;
};

// Fills words after a mark into lines of at most the width, handing each
// full line on. A word wider than the room stands alone. A word that would
// read as a mark first on a line (">", "JR>") is never put there: it goes
// down with the word before it, or stays on its line when that is the
// line's first word, so the words a line breaks into are each such word and
// the ones that read as marks after it.
class Filler {
 public:
  Filler(std::size_t width, bool utf8, const QuoteSink& sink)
      : width_(width), utf8_(utf8), sink_(sink) {}

  void Start(std::string_view mark) {
    mark_ = mark;
    mark_columns_ = DisplayColumns(mark, utf8_);
    line_.assign(mark);
    column_ = mark_columns_;
    words_ = 0;
    breaks_ = 0;
    break_at_ = word_at_ = mark.size();
  }

  // The words of one line's text; leading: its blanks before the first word
  // stay (a line wrapped on its own keeps its indent).
  bool Add(std::string_view text, bool leading) {
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
      const std::size_t blanks_from = at;
      while (at < text.size() && IsBlank(text[at])) ++at;
      if (at == text.size()) break;
      const std::size_t word_from = at;
      while (at < text.size() && !IsBlank(text[at])) ++at;
      std::string_view blanks = text.substr(blanks_from, word_from - blanks_from);
      if (first) blanks = words_ > 0 ? " " : leading ? blanks : std::string_view{};
      first = false;
      if (!Word(blanks, text.substr(word_from, at - word_from))) return false;
    }
    return true;
  }

  bool Finish() { return words_ == 0 || sink_(line_); }

 private:
  bool Word(std::string_view blanks, std::string_view word) {
    const std::size_t after_blanks = DisplayColumns(blanks, utf8_, column_);
    const std::size_t after_word = DisplayColumns(word, utf8_, after_blanks);
    const bool mark_like = words_ > 0 && ReadsAsMark(word);
    if (words_ == 0 || after_word <= width_ || (mark_like && breaks_ == 0)) {
      if (!mark_like) {
        breaks_ += words_ > 0 ? 1 : 0;
        break_at_ = line_.size();
        word_at_ = line_.size() + blanks.size();
      }
      line_ += blanks;
      line_ += word;
      column_ = after_word;
      ++words_;
      return true;
    }
    // The new line starts with this word, or with the last word that does
    // not read as a mark and those after it.
    carried_.assign(mark_like ? std::string_view(line_).substr(word_at_) : std::string_view{});
    if (mark_like) {
      carried_ += blanks;
      line_.resize(break_at_);
    }
    carried_ += word;
    if (!sink_(line_)) return false;
    line_.assign(mark_);
    line_ += carried_;
    column_ = DisplayColumns(carried_, utf8_, mark_columns_);
    words_ = 1;
    breaks_ = 0;
    break_at_ = word_at_ = mark_.size();
    return true;
  }

  std::size_t width_;
  bool utf8_;
  const QuoteSink& sink_;
  std::string_view mark_{};
  std::size_t mark_columns_ = 0;
  std::string line_{};
  std::string carried_{};
  std::size_t column_ = 0;
  std::size_t words_ = 0;
  // The places the line may break before (words that do not read as marks,
  // after its first), and the last of them: where its blanks start and
  // where its word does.
  std::size_t breaks_ = 0;
  std::size_t break_at_ = 0;
  std::size_t word_at_ = 0;
};

class Shaper {
 public:
  Shaper(const QuoteLines& quote, const QuoteShape& shape, const ShapeOptions& options,
         const QuoteSink& sink)
      : trimmer_(quote, shape.trims, options.outer_mark),
        long_lines_(shape.long_lines),
        width_(static_cast<std::size_t>(std::max(shape.width, 1))),
        utf8_(options.utf8),
        sink_(sink),
        filler_(width_, options.utf8, sink) {}

  bool Run() {
    while (const std::optional<Kept> kept = Take()) {
      bool going = true;
      switch (long_lines_) {
        case LongLines::kCut:
          going = sink_(kept->line);
          break;
        case LongLines::kWrap:
          going = Alone(*kept);
          break;
        case LongLines::kReflow:
          going = IsRunningText(*kept) ? Paragraph(*kept) : Alone(*kept);
          break;
      }
      if (!going) return false;
    }
    return true;
  }

 private:
  std::optional<Kept> Take() {
    if (peeked_) return std::exchange(peeked_, std::nullopt);
    return trimmer_.Next();
  }
  const std::optional<Kept>& Peek() {
    if (!peeked_) peeked_ = trimmer_.Next();
    return peeked_;
  }

  bool Fits(std::string_view line) const { return DisplayColumns(line, utf8_) <= width_; }

  // A line wrapped on its own: as it is when it fits or is blank.
  bool Alone(const Kept& kept) {
    if (IsBlankText(kept.marked.text) || Fits(kept.line)) return sink_(kept.line);
    filler_.Start(kept.marked.mark);
    return filler_.Add(kept.marked.text, true) && filler_.Finish();
  }

  // Running text: what a paragraph is made of. Blank lines, indented lines,
  // list items, the signature and the Fido lines stay as written.
  static bool IsRunningText(const Kept& kept) {
    const std::string_view text = kept.marked.text;
    return !IsBlankText(text) && !kept.signature && !IsBlank(text.front()) && !IsListItem(text) &&
           !IsTearline(text) && !IsOrigin(text) && !IsSeenByOrPath(text) &&
           !IsKludge(kept.line, text) && !IsTagline(text);
  }

  // Whether the next line goes on the paragraph of this one: running text
  // after the same mark, and this line as a wrapper leaves it: the next
  // line's first word would not have fit after it within the width, and its
  // text is no wider than any writer or reader wraps (wider, it was written
  // as one line, a paragraph of its own).
  bool Joins(const Kept& line, const Kept& next) const {
    if (next.marked.mark != line.marked.mark || !IsRunningText(next)) return false;
    if (DisplayColumns(RightTrimmed(line.marked.text), utf8_) > kWidestWrappedText) return false;
    const std::size_t used = DisplayColumns(RightTrimmed(line.line), utf8_);
    return used + 1 + DisplayColumns(FirstWord(next.marked.text), utf8_) > width_;
  }

  bool Paragraph(const Kept& first) {
    Kept line = first;
    bool started = false;
    for (;;) {
      const std::optional<Kept>& next = Peek();
      const bool joins = next && Joins(line, *next);
      if (!started && !joins) return Alone(line);
      if (!started) filler_.Start(line.marked.mark);
      started = true;
      if (!filler_.Add(line.marked.text, false)) return false;
      if (!joins) break;
      line = *Take();
    }
    return filler_.Finish();
  }

  Trimmer trimmer_;
  LongLines long_lines_;
  std::size_t width_;
  bool utf8_;
  const QuoteSink& sink_;
  Filler filler_;
  std::optional<Kept> peeked_{};
};

}  // namespace

bool ShapeQuote(const QuoteLines& quote, const QuoteShape& shape, const ShapeOptions& options,
                const QuoteSink& sink) {
  return Shaper(quote, shape, options, sink).Run();
}

MessageLines ShapeQuote(const QuoteLines& quote, const QuoteShape& shape,
                        const ShapeOptions& options) {
  MessageLines shaped;
  ShapeQuote(quote, shape, options, [&](std::string_view line) {
    shaped.emplace_back(line);
    return true;
  });
  return shaped;
}

MessageLines ShapeQuote(const MessageLines& lines, const QuoteShape& shape, bool utf8) {
  MessageLines shaped;
  shaped.reserve(lines.size());
  ShapeQuote(QuoteLines(lines), shape, ShapeOptions{.utf8 = utf8}, [&](std::string_view line) {
    shaped.emplace_back(line);
    return true;
  });
  return shaped;
}

QuoteShape ShapeForStyle(const QuoteShape& shape, ReplyStyle style) {
  QuoteShape for_style = shape;
  if (style == QuoteStyle::kWindow && shape.long_lines != LongLines::kCut) {
    for_style.width = std::min(shape.width, kWindowTextWidth);
  }
  return for_style;
}

}  // namespace parrotly

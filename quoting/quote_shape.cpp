#include "quoting/quote_shape.h"

#include <algorithm>
#include <vector>

#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kTabStop = 8;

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

// The column after the byte c, written at column `column` (counted from 0).
int Advance(int column, char c, bool utf8) {
  if (c == '\t') return (column / kTabStop + 1) * kTabStop;
  if (utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80) return column;
  return column + 1;
}

int Columns(std::string_view text, bool utf8, int column = 0) {
  for (const char c : text) column = Advance(column, c, utf8);
  return column;
}

bool IsSignature(std::string_view text) {
  return RightTrimmed(text) == "--";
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

bool IsBlankLine(const std::string& line) {
  return IsBlankText(SplitMark(line).text);
}

// The lines of the message's closing block that may go: from the end back,
// every line that is blank, a tearline, an Origin, SEEN-BY or PATH line or a
// kludge. Only there are these taken for what they look like; the same text
// inside the message stays.
void TrimClosingBlock(std::vector<std::string>& lines, const QuoteTrims& trims) {
  std::size_t start = lines.size();
  while (start > 0) {
    const std::string& line = lines[start - 1];
    const std::string_view text = SplitMark(line).text;
    if (!IsBlankText(text) && !IsTearline(text) && !IsOrigin(text) && !IsSeenByOrPath(text) &&
        !IsKludge(line, text)) {
      break;
    }
    --start;
  }
  std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
  // A tagline is the message's last line of text before the closing block.
  if (trims.tagline) {
    std::size_t last = kept.size();
    while (last > 0 && IsBlankLine(kept[last - 1])) --last;
    if (last > 0 && IsTagline(SplitMark(kept[last - 1]).text)) {
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(last - 1));
    }
  }
  for (std::size_t i = start; i < lines.size(); ++i) {
    const std::string_view text = SplitMark(lines[i]).text;
    const bool goes = (trims.tearline && IsTearline(text)) || (trims.origin && IsOrigin(text)) ||
                      (trims.kludges && IsSeenByOrPath(text));
    if (!goes) kept.push_back(std::move(lines[i]));
  }
  lines = std::move(kept);
}

// A signature runs from its "-- " line to the end of the quote it stands in:
// to the last line of text as deeply quoted as it, before the first line of
// text quoted less deeply (or to the end).
void TrimSignatures(std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  std::size_t i = 0;
  while (i < lines.size()) {
    const MarkedLine start = SplitMark(lines[i]);
    if (!IsSignature(start.text)) {
      kept.push_back(std::move(lines[i]));
      ++i;
      continue;
    }
    std::size_t end = i + 1;  // one past the last line of the signature
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      const MarkedLine line = SplitMark(lines[j]);
      if (IsBlankText(line.text)) continue;
      if (line.depth < start.depth) break;
      end = j + 1;
    }
    i = end;
  }
  lines = std::move(kept);
}

void WrapLine(const std::string& line, int width, bool utf8, std::vector<std::string>& out) {
  const MarkedLine marked = SplitMark(line);
  if (Columns(line, utf8) <= width || IsBlankText(marked.text)) {
    out.push_back(line);
    return;
  }
  const std::string mark(marked.mark);
  const int mark_columns = Columns(mark, utf8);
  std::string_view rest = marked.text;
  for (;;) {
    if (Columns(rest, utf8, mark_columns) <= width) {
      out.push_back(mark + std::string(rest));
      return;
    }
    // The last blank after a word where the part before it fits; failing
    // that, the blank after the first word, which then stands alone.
    std::size_t cut = std::string_view::npos;
    std::size_t first_break = std::string_view::npos;
    int column = mark_columns;
    bool word_seen = false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      if (IsBlank(rest[k]) && word_seen) {
        if (first_break == std::string_view::npos) first_break = k;
        if (column > width) break;
        cut = k;
      }
      if (!IsBlank(rest[k])) word_seen = true;
      column = Advance(column, rest[k], utf8);
    }
    if (cut == std::string_view::npos) cut = first_break;
    if (cut == std::string_view::npos) {
      out.push_back(mark + std::string(rest));
      return;
    }
    out.push_back(mark + std::string(RightTrimmed(rest.substr(0, cut))));
    rest = LeftTrimmed(rest.substr(cut));
    if (rest.empty()) return;
  }
}

}  // namespace

MarkedLine SplitMark(std::string_view line) {
  std::size_t end = 0;
  int depth = 0;
  for (;;) {
    std::size_t k = end;
    while (k < line.size() && line[k] == ' ' && k - end < 3) ++k;
    const std::size_t letters = k;
    while (k < line.size() && line[k] >= 'A' && line[k] <= 'Z' && k - letters < 4) ++k;
    if (k >= line.size() || line[k] != '>') break;
    while (k < line.size() && line[k] == '>') {
      ++k;
      ++depth;
    }
    end = k;
  }
  if (depth > 0 && end < line.size() && line[end] == ' ') ++end;
  return {line.substr(0, end), line.substr(end), depth};
}

MessageLines ShapeQuote(const MessageLines& lines, const QuoteShape& shape, bool utf8) {
  const QuoteTrims& trims = shape.trims;
  std::vector<std::string> shaped;
  shaped.reserve(lines.size());
  for (const std::string& line : lines) {
    if (trims.kludges && IsKludge(line, SplitMark(line).text)) continue;
    shaped.push_back(line);
  }
  if (trims.tearline || trims.origin || trims.tagline || trims.kludges) {
    TrimClosingBlock(shaped, trims);
  }
  if (trims.signature) TrimSignatures(shaped);
  if (trims.blank_end) {
    while (!shaped.empty() && IsBlankLine(shaped.back())) shaped.pop_back();
  }
  if (shape.long_lines != LongLines::kWrap) return shaped;

  std::vector<std::string> wrapped;
  wrapped.reserve(shaped.size());
  for (const std::string& line : shaped) WrapLine(line, shape.width, utf8, wrapped);
  return wrapped;
}

QuoteShape ShapeForStyle(const QuoteShape& shape, QuoteStyle style) {
  QuoteShape for_style = shape;
  if (style == QuoteStyle::kWindow && shape.long_lines == LongLines::kWrap) {
    for_style.width = std::min(shape.width, kWindowTextWidth);
  }
  return for_style;
}

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#include "quoting/window_style.h"

#include "console/dos_look.h"
#include "console/string_rules.h"
#include "console/visible_text.h"

namespace parrotly {

namespace {

static_assert(kDoubleLineBox.top_left[0] == static_cast<char>(glyph::kTopLeft) &&
              kDoubleLineBox.top_right[0] == static_cast<char>(glyph::kTopRight) &&
              kDoubleLineBox.bottom_left[0] == static_cast<char>(glyph::kBottomLeft) &&
              kDoubleLineBox.bottom_right[0] == static_cast<char>(glyph::kBottomRight) &&
              kDoubleLineBox.horizontal[0] == static_cast<char>(glyph::kHorizontal) &&
              kDoubleLineBox.vertical[0] == static_cast<char>(glyph::kVertical) &&
              kDoubleLineBox.join_left[0] == static_cast<char>(glyph::kJoinLeft) &&
              kDoubleLineBox.join_right[0] == static_cast<char>(glyph::kJoinRight));

// The right side of the large box stands in this column on every row.
constexpr int kRightColumn = 77;
// The longest author's name the title row has room for.
constexpr int kMaxNameLength = 62;
constexpr int kTabWidth = 8;
// A row breaks after a blank only this far back from its end at most; beyond
// it the row is cut at its end.
constexpr int kBreakReach = 20;

// The character at the start of text (not empty): its bytes and columns. A
// byte that starts no UTF-8 character is one of one column.
struct Character {
  std::size_t bytes = 1;
  int columns = 1;
};
Character FirstCharacter(std::string_view text, bool utf8) {
  if (!utf8) return {};
  std::size_t length = 1;
  const std::optional<char32_t> code = DecodeUtf8(text, length);
  return {length, code ? CharacterColumns(*code) : 1};
}

// The longest start of text at most `columns` wide, and its width.
std::string_view FirstColumns(std::string_view text, int columns, bool utf8, int& width) {
  std::size_t at = 0;
  width = 0;
  while (at < text.size()) {
    const Character c = FirstCharacter(text.substr(at), utf8);
    if (width + c.columns > columns) break;
    width += c.columns;
    at += c.bytes;
  }
  return text.substr(0, at);
}

// The line with its tabs laid out as blanks, cut into rows of at most the
// box's width.
void AddRows(std::string_view line, bool utf8, std::vector<std::string>& rows) {
  std::string laid;
  int column = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\t') {
      const int blanks = kTabWidth - column % kTabWidth;
      laid.append(static_cast<std::size_t>(blanks), ' ');
      column += blanks;
      ++at;
      continue;
    }
    const Character c = FirstCharacter(line.substr(at), utf8);
    laid.append(line.substr(at, c.bytes));
    at += c.bytes;
    column += c.columns;
  }

  std::string_view rest = laid;
  do {
    int width = 0;
    std::string_view row = FirstColumns(rest, kWindowTextWidth, utf8, width);
    if (row.empty()) row = rest.substr(0, FirstCharacter(rest, utf8).bytes);
    if (row.size() < rest.size()) {
      // Broken after the last blank near the row's end, the blank kept.
      const auto blank = row.find_last_of(' ');
      if (blank != std::string_view::npos && blank + 1 < row.size()) {
        int after = 0;
        FirstColumns(row.substr(blank + 1), kWindowTextWidth, utf8, after);
        if (after <= kBreakReach) row = row.substr(0, blank + 1);
      }
    }
    rows.emplace_back(row);
    rest.remove_prefix(row.size());
  } while (!rest.empty());
}

// The line without the reader's mark, or without its blanks at the end when
// the line has only those missing.
std::string_view WithoutMark(std::string_view line, std::string_view mark) {
  if (mark.empty()) return line;
  if (line.starts_with(mark)) return line.substr(mark.size());
  std::string_view bare = mark;
  while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\t')) bare.remove_suffix(1);
  if (line.starts_with(bare)) return line.substr(bare.size());
  return line;
}

}  // namespace

std::string WindowText(std::string_view line) {
  if (line.size() <= 3) return {};
  return MidPart(line, 4, kWindowTextWidth);
}

std::vector<std::string> WindowRows(std::span<const std::string> lines,
                                    const WindowFraming& framing, bool utf8) {
  std::vector<std::string> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) {
    if (framing.classic) {
      rows.push_back(WindowText(line));
    } else {
      AddRows(WithoutMark(line, framing.mark.value_or("")), utf8, rows);
    }
  }
  return rows;
}

void WindowBox(TextOutput& output, std::string_view from_name, std::span<const std::string> rows,
               const BoxGlyphs& box, bool utf8) {
  // A longer name would leave no room for the title row's strokes: the box is
  // drawn with the name's first 62 columns instead, so it is whole and every
  // row is framed, in the preview and in the file alike.
  int n = 0;
  const std::string_view name = FirstColumns(from_name, kMaxNameLength, utf8, n);
  const auto strokes = [&](int count) {
    for (; count > 0; --count) output.WriteText(box.horizontal);
  };

  output.TabTo(5);
  output.WriteText(box.top_left);
  strokes(n + 8);
  output.WriteText(box.top_right);
  output.EndLine();

  output.WriteText(box.top_left);
  strokes(3);
  output.WriteText(box.join_left);
  output.WriteText(" ");
  output.WriteText(name);
  output.WriteText(" said: ");
  output.WriteText(box.join_right);
  strokes(kMaxNameLength - n);
  output.WriteText(box.top_right);
  output.EndLine();

  output.WriteText(box.vertical);
  output.TabTo(5);
  output.WriteText(box.bottom_left);
  strokes(n + 8);
  output.WriteText(box.bottom_right);
  output.TabTo(kRightColumn);
  output.WriteText(box.vertical);
  output.EndLine();

  for (const std::string& row : rows) {
    output.WriteText(box.vertical);
    output.WriteText(" ");
    output.WriteText(row);
    output.WriteText(" ");
    output.TabTo(kRightColumn);
    output.WriteText(box.vertical);
    output.EndLine();
  }

  output.WriteText(box.bottom_left);
  strokes(75);
  output.WriteText(box.bottom_right);
  output.EndLine();
  output.EndLine();
}

}  // namespace parrotly

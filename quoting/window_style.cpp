#include "quoting/window_style.h"

#include <algorithm>

#include "console/string_rules.h"

namespace parrotly {

namespace {

// Code page 437 double-line box characters.
constexpr unsigned char kTopLeft = 201;
constexpr unsigned char kStroke = 205;
constexpr unsigned char kTopRight = 187;
constexpr unsigned char kSide = 186;
constexpr unsigned char kBottomLeft = 200;
constexpr unsigned char kBottomRight = 188;
constexpr unsigned char kJoinLeft = 185;
constexpr unsigned char kJoinRight = 204;

// The right side of the large box stands in this column on every row.
constexpr int kRightColumn = 77;
// The longest author's name the title row has room for.
constexpr int kMaxNameLength = 62;

std::string Glyph(unsigned char code) {
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::string WindowText(std::string_view line) {
  if (line.size() <= 3) return {};
  return MidPart(line, 4, 73);
}

void WindowBox(TextOutput& output, const Program& program, int count) {
  // A longer name would leave no room for the title row's strokes: the box is
  // drawn with the name's first 62 characters instead, so it is whole and
  // every message line is framed, in the preview and in the file alike.
  const std::string name = LeftPart(program.MessageHeader.FromName, kMaxNameLength);
  const int n = static_cast<int>(name.size());

  output.TabTo(5);
  output.WriteText(Glyph(kTopLeft));
  output.WriteText(RepeatChar(n + 8, kStroke));
  output.WriteText(Glyph(kTopRight));
  output.EndLine();

  output.WriteText(Glyph(kTopLeft));
  output.WriteText(RepeatChar(3, kStroke));
  output.WriteText(Glyph(kJoinLeft));
  output.WriteText(" ");
  output.WriteText(name);
  output.WriteText(" said: ");
  output.WriteText(Glyph(kJoinRight));
  output.WriteText(RepeatChar(kMaxNameLength - n, kStroke));
  output.WriteText(Glyph(kTopRight));
  output.EndLine();

  output.WriteText(Glyph(kSide));
  output.TabTo(5);
  output.WriteText(Glyph(kBottomLeft));
  output.WriteText(RepeatChar(n + 8, kStroke));
  output.WriteText(Glyph(kBottomRight));
  output.TabTo(kRightColumn);
  output.WriteText(Glyph(kSide));
  output.EndLine();

  // Framing works on copies: the stored message lines stay as loaded, so the
  // reply after an accepted preview is the same as without one.
  const int framed = std::clamp(count, 0, kMaxMessageLines);
  for (int i = 0; i < framed; ++i) {
    output.WriteText(Glyph(kSide));
    output.WriteText(" ");
    output.WriteText(WindowText(program.MessageLines[i]));
    output.WriteText(" ");
    output.TabTo(kRightColumn);
    output.WriteText(Glyph(kSide));
    output.EndLine();
  }

  output.WriteText(Glyph(kBottomLeft));
  output.WriteText(RepeatChar(75, kStroke));
  output.WriteText(Glyph(kBottomRight));
  output.EndLine();
  output.EndLine();
}

}  // namespace parrotly

#include "quoting/window_style.h"

#include "console/string_rules.h"

namespace parrotly {

namespace {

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
  return MidPart(line, 4, kWindowTextWidth);
}

void WindowBox(TextOutput& output, std::string_view from_name, std::span<const std::string> lines,
               const BoxGlyphs& box, Framing framing) {
  // A longer name would leave no room for the title row's strokes: the box is
  // drawn with the name's first 62 characters instead, so it is whole and
  // every message line is framed, in the preview and in the file alike.
  const std::string name = LeftPart(from_name, kMaxNameLength);
  const int n = static_cast<int>(name.size());

  output.TabTo(5);
  output.WriteText(Glyph(box.top_left));
  output.WriteText(RepeatChar(n + 8, box.horizontal));
  output.WriteText(Glyph(box.top_right));
  output.EndLine();

  output.WriteText(Glyph(box.top_left));
  output.WriteText(RepeatChar(3, box.horizontal));
  output.WriteText(Glyph(box.join_left));
  output.WriteText(" ");
  output.WriteText(name);
  output.WriteText(" said: ");
  output.WriteText(Glyph(box.join_right));
  output.WriteText(RepeatChar(kMaxNameLength - n, box.horizontal));
  output.WriteText(Glyph(box.top_right));
  output.EndLine();

  output.WriteText(Glyph(box.vertical));
  output.TabTo(5);
  output.WriteText(Glyph(box.bottom_left));
  output.WriteText(RepeatChar(n + 8, box.horizontal));
  output.WriteText(Glyph(box.bottom_right));
  output.TabTo(kRightColumn);
  output.WriteText(Glyph(box.vertical));
  output.EndLine();

  // Framing works on copies: the lines stay as loaded, so the reply after an
  // accepted preview is the same as without one.
  for (const std::string& line : lines) {
    output.WriteText(Glyph(box.vertical));
    output.WriteText(" ");
    output.WriteText(framing == Framing::kWhole ? line : WindowText(line));
    output.WriteText(" ");
    output.TabTo(kRightColumn);
    output.WriteText(Glyph(box.vertical));
    output.EndLine();
  }

  output.WriteText(Glyph(box.bottom_left));
  output.WriteText(RepeatChar(75, box.horizontal));
  output.WriteText(Glyph(box.bottom_right));
  output.EndLine();
  output.EndLine();
}

}  // namespace parrotly

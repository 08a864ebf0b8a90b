#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/dos_look.h"
#include "console/text_output.h"

namespace parrotly {

// The characters the box is drawn in: code page 437's double lines, or ASCII
// stand-ins for a reply kept in a charset without box characters.
struct BoxGlyphs {
  unsigned char top_left, top_right, bottom_left, bottom_right;
  unsigned char horizontal, vertical, join_left, join_right;
};
inline constexpr BoxGlyphs kDoubleLineBox{
    glyph::kTopLeft,    glyph::kTopRight, glyph::kBottomLeft, glyph::kBottomRight,
    glyph::kHorizontal, glyph::kVertical, glyph::kJoinLeft,   glyph::kJoinRight};
inline constexpr BoxGlyphs kAsciiBox{'+', '+', '+', '+', '=', '|', '+', '+'};

// The framed text of one message line: its characters 4 to 76.
std::string WindowText(std::string_view line);
inline constexpr int kWindowTextWidth = 73;

// How a message line stands in the box: its WindowText, or whole (lines
// already wrapped to the box's width).
enum class Framing { kWindowText, kWhole };

// The Window box on an output (the screen or the reply's channel), captioned
// with the author's name and framing the lines.
void WindowBox(TextOutput& output, std::string_view name, std::span<const std::string> lines,
               const BoxGlyphs& box = kDoubleLineBox, Framing framing = Framing::kWindowText);

}  // namespace parrotly

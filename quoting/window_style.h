// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_output.h"

namespace parrotly {

// The characters the box is drawn in, as bytes of the charset it is written
// in.
struct BoxGlyphs {
  std::string_view top_left, top_right, bottom_left, bottom_right;
  std::string_view horizontal, vertical, join_left, join_right;
};
// Code page 437's double lines (the classic file and every screen), the same
// in UTF-8, and the ASCII stand-ins for a charset without them.
inline constexpr BoxGlyphs kDoubleLineBox{"\xC9", "\xBB", "\xC8", "\xBC",
                                          "\xCD", "\xBA", "\xB9", "\xCC"};
inline constexpr BoxGlyphs kUtf8DoubleLineBox{"╔", "╗", "╚", "╝", "═", "║", "╣", "╠"};
inline constexpr BoxGlyphs kAsciiBox{"+", "+", "+", "+", "=", "|", "+", "+"};

// The charset a reply is written in, as far as the writer needs it: whether
// a character may take several bytes (UTF-8; then widths are display
// columns), and the box's characters in it, none when it has no box
// characters.
struct ReplyCharset {
  bool utf8 = false;
  std::optional<BoxGlyphs> box = kDoubleLineBox;
  const BoxGlyphs& Box() const { return box ? *box : kAsciiBox; }
};
inline constexpr ReplyCharset kCodePage437{};
inline constexpr ReplyCharset kUtf8Charset{.utf8 = true, .box = kUtf8DoubleLineBox};

// The box the screen (code page 437) draws a reply's preview in: double
// lines where the reply's charset has box characters, ASCII where it has
// none, so the preview shows what the reply gets.
constexpr const BoxGlyphs& ScreenBox(const ReplyCharset& reply) {
  return reply.box ? kDoubleLineBox : kAsciiBox;
}

// The framed text of one message line: its characters 4 to 76.
std::string WindowText(std::string_view line);
inline constexpr int kWindowTextWidth = 73;

// How quoted lines become the box's rows. The classic rule (long lines cut)
// frames each line's characters 4 to 76, its bytes as they are. Otherwise
// each line loses the reader's mark (when the front end knows it), its tabs
// are laid out as blanks, and a line wider than the box's 73 columns goes on
// in the next row, broken after its last blank near the row's end: nothing is
// lost and every row's right side stands in column 77.
struct WindowFraming {
  bool classic = false;
  std::optional<std::string_view> mark = std::nullopt;
};
std::vector<std::string> WindowRows(std::span<const std::string> lines,
                                    const WindowFraming& framing, bool utf8);

// The Window box on an output (the screen or the reply's sink), captioned
// with the author's name and framing the rows (WindowRows) whole. utf8: the
// name's width in display columns, else one column a byte.
void WindowBox(TextOutput& output, std::string_view name, std::span<const std::string> rows,
               const BoxGlyphs& box = kDoubleLineBox, bool utf8 = false);

}  // namespace parrotly

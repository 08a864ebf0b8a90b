// SPDX-License-Identifier: MIT
#pragma once

// The names of the code page 437 box and block characters and of the DOS text
// colours, for the program's screens and files and for the tests that check
// them.

#include <cstdint>

namespace parrotly {

namespace glyph {
// Double-line box.
inline constexpr std::uint8_t kTopLeft = 201;      // ╔
inline constexpr std::uint8_t kTopRight = 187;     // ╗
inline constexpr std::uint8_t kBottomLeft = 200;   // ╚
inline constexpr std::uint8_t kBottomRight = 188;  // ╝
inline constexpr std::uint8_t kHorizontal = 205;   // ═
inline constexpr std::uint8_t kVertical = 186;     // ║
inline constexpr std::uint8_t kJoinLeft = 185;     // ╣ a side that a line joins from the left
inline constexpr std::uint8_t kJoinRight = 204;    // ╠ and from the right
// Single line and block.
inline constexpr std::uint8_t kSingleHorizontal = 196;  // ─
inline constexpr std::uint8_t kFullBlock = 219;         // █
}  // namespace glyph

// The 16 DOS text colours; a foreground of 16 or more blinks (colour + kBlink).
enum DosColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
  kBlink = 16,
};

// The attribute byte of a cell in these colours (a background of 8 to 15
// shows as its value modulo 8).
constexpr std::uint8_t Look(int fore, int back) {
  return static_cast<std::uint8_t>((fore >= kBlink ? 128 : 0) + 16 * (back % 8) + fore % 16);
}

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#pragma once

// The Window box rows for the quoting tests, built from the named glyphs.

#include <string>
#include <vector>

#include "tests/support/screens.h"

namespace parrotly::testing {

// The Window box as its rows are written, from the named glyphs.
namespace box {
inline const std::string kTopLeft = Glyph(glyph::kTopLeft);
inline const std::string kStroke = Glyph(glyph::kHorizontal);
inline const std::string kTopRight = Glyph(glyph::kTopRight);
inline const std::string kSide = Glyph(glyph::kVertical);
inline const std::string kBottomLeft = Glyph(glyph::kBottomLeft);
inline const std::string kBottomRight = Glyph(glyph::kBottomRight);
inline const std::string kJoinLeft = Glyph(glyph::kJoinLeft);
inline const std::string kJoinRight = Glyph(glyph::kJoinRight);

inline std::string Strokes(int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(glyph::kHorizontal));
}

// The rows of a Window box for the name and framed texts, without line ends;
// the last, empty row included. Spaces stand where the box tabs.
inline std::vector<std::string> Rows(const std::string& name,
                                     const std::vector<std::string>& framed) {
  const int n = static_cast<int>(name.size());
  std::vector<std::string> rows;
  rows.push_back("    " + kTopLeft + Strokes(n + 8) + kTopRight);
  rows.push_back(kTopLeft + Strokes(3) + kJoinLeft + " " + name + " said: " + kJoinRight +
                 Strokes(62 - n) + kTopRight);
  rows.push_back(kSide + "   " + kBottomLeft + Strokes(n + 8) + kBottomRight +
                 std::string(static_cast<size_t>(62 - n), ' ') + kSide);
  for (const std::string& text : framed) {
    rows.push_back(kSide + " " + text + std::string(static_cast<size_t>(74 - text.size()), ' ') +
                   kSide);
  }
  rows.push_back(kBottomLeft + Strokes(75) + kBottomRight);
  rows.push_back("");
  return rows;
}
}  // namespace box

}  // namespace parrotly::testing

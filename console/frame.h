// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "console/text_screen.h"

namespace parrotly {

// What a display is to show: the model's cells and its cursor, taken at one
// moment.
struct Frame {
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells{};
  int cursor_row = 1;
  int cursor_column = 1;  // 81: the wrap is pending, shown on column 80
  CursorShape cursor = CursorShape::kHidden;

  static Frame Of(const TextScreen& screen);
  // Rows and columns from 1, as on the screen.
  const Cell& At(int row, int column) const { return cells[row - 1][column - 1]; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace parrotly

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
};

}  // namespace parrotly

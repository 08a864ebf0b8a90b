// SPDX-License-Identifier: MIT
#include "console/frame.h"

namespace parrotly {

Frame Frame::Of(const TextScreen& screen) {
  Frame frame;
  // The screen counts from 1 and the array from 0, so row 1, column 1 goes to cells[0][0], where
  // At looks for it.
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) frame.cells[r - 1][c - 1] = screen.CellAt(r, c);
  }
  frame.cursor_row = screen.CursorRow();
  frame.cursor_column = screen.CursorColumn();
  frame.cursor = screen.Cursor();
  return frame;
}

}  // namespace parrotly

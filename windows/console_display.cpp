// SPDX-License-Identifier: MIT
#include "windows/console_display.h"

#include <algorithm>
#include <vector>

#include "console/cp437.h"

namespace parrotly {

// Draws the text model in a console window by comparing each frame with the last one drawn.
// Present measures the window and stores it in window_, from which WriteRows and PlaceCursor work
// out their positions, so it has to be set before either runs. Changed rows go out first, then the
// waiting beeps, then the cursor.
void ConsoleDisplay::Present(const TextScreen& screen) {
  if (output_ == nullptr) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output_, &info)) return;
  // The window's edges are inclusive, hence the + 1: top 0 and bottom 24 make 25 rows.
  const Window window{info.srWindow.Left, info.srWindow.Top,
                      std::min(kScreenRows, info.srWindow.Bottom - info.srWindow.Top + 1),
                      std::min(kScreenColumns, info.srWindow.Right - info.srWindow.Left + 1)};
  if (window.rows <= 0 || window.columns <= 0) return;

  const Frame frame = Frame::Of(screen);
  const bool repaint = !drawn_ || window != window_;
  window_ = window;
  // A cursor that goes away goes before the cells change, so it never
  // stands over them as they are drawn.
  if (frame.cursor == CursorShape::kHidden) HideCursor();
  // Model rows first_row..kScreenRows - 1 are shown.
  const int first_row = kScreenRows - window.rows;
  int row = first_row;
  while (row < kScreenRows) {
    if (!repaint && frame.cells[row] == shown_.cells[row]) {
      ++row;
      continue;
    }
    // Neighbouring changed rows are joined: changes in rows 3, 4 and 7 give one write for 3 to 4
    // and another for 7. A repaint is a single run.
    int last = row;
    while (last + 1 < kScreenRows && (repaint || frame.cells[last + 1] != shown_.cells[last + 1])) {
      ++last;
    }
    WriteRows(frame, row, last);
    row = last + 1;
  }
  shown_ = frame;
  drawn_ = true;

  for (; pending_beeps_ > 0; --pending_beeps_) {
    DWORD written = 0;
    ::WriteConsoleW(output_, L"\a", 1, &written, nullptr);
  }
  PlaceCursor(frame);
}

void ConsoleDisplay::WriteRows(const Frame& frame, int first, int last) {
  const int rows = last - first + 1;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * window_.columns));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < window_.columns; ++c) {
      const Cell& cell = frame.cells[first + r][c];
      CHAR_INFO& out = cells[static_cast<std::size_t>(r * window_.columns + c)];
      out.Char.UnicodeChar = static_cast<WCHAR>(kCp437ToUnicode[cell.code]);
      out.Attributes = ConsoleAttribute(cell.attribute);
    }
  }
  // In a window of 20 rows whose top is 100, the first model row shown is 5, and it lands on 100 +
  // 5 - 5 = 100.
  const SHORT top = static_cast<SHORT>(window_.top + first - (kScreenRows - window_.rows));
  SMALL_RECT region{window_.left, top, static_cast<SHORT>(window_.left + window_.columns - 1),
                    static_cast<SHORT>(top + rows - 1)};
  ::WriteConsoleOutputW(output_, cells.data(),
                        COORD{static_cast<SHORT>(window_.columns), static_cast<SHORT>(rows)},
                        COORD{0, 0}, &region);
}

void ConsoleDisplay::PlaceCursor(const Frame& frame) {
  const int first_row = kScreenRows - window_.rows;
  // The model counts the cursor from 1. With 20 rows shown, cursor row 3 gives 3 - 1 - 5 = -3: it
  // is hidden, and its position is held to the window's top row.
  const int row = frame.cursor_row - 1 - first_row;
  const int column = std::min(frame.cursor_column, kScreenColumns) - 1;
  // Placed also while hidden: the end of the run shows it where the run left it.
  // A cursor on a row or column the window does not show stays hidden.
  const bool inside = row >= 0 && column < window_.columns;
  const CursorShape shape = inside ? frame.cursor : CursorShape::kHidden;
  ::SetConsoleCursorPosition(
      output_, COORD{static_cast<SHORT>(window_.left + std::min(column, window_.columns - 1)),
                     static_cast<SHORT>(window_.top + std::max(row, 0))});
  SetCursorShape(shape);
}

void ConsoleDisplay::HideCursor() {
  SetCursorShape(CursorShape::kHidden);
}

void ConsoleDisplay::SetCursorShape(CursorShape shape) {
  // cursor_ starts as hidden without the console having been told, so cursor_known_ makes the
  // first call go through whatever its shape.
  if (cursor_known_ && shape == cursor_) return;
  CONSOLE_CURSOR_INFO cursor{};
  cursor.bVisible = shape != CursorShape::kHidden;
  cursor.dwSize = shape == CursorShape::kHalfBlock ? 50 : 10;
  ::SetConsoleCursorInfo(output_, &cursor);
  cursor_known_ = true;
  cursor_ = shape;
}

}  // namespace parrotly

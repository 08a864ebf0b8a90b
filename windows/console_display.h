// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "console/frame.h"
#include "console/text_screen.h"

namespace parrotly {

// The model shown in a Windows console, in the console's own cell form: each
// cell's character and its attribute byte, which is the console's attribute
// layout. Only the rows that changed are written, one WriteConsoleOutputW per
// run of changed rows; beeps go out with the next frame as the bell.
//
// The model is drawn at the top left of the console's window. A window of
// fewer than 25 rows shows the model's bottom rows, one of fewer than 80
// columns its left columns; a change of the window's place or size repaints
// every cell.
//
// Blinking: the console's cells cannot blink; bit 7 of their attribute is
// a light background instead. A blinking cell is shown steady in its colours
// (bit 7 dropped), so its background stays the dark one the model gives it.
//
// The cursor is shown at the model's cursor while it is shown there, as an
// underline (a tenth of the cell) or a lower half block; the console's own
// shape comes back through the guard at the end.
class ConsoleDisplay : public Display {
 public:
  // output: a console screen buffer; null shows nothing, the model still runs.
  explicit ConsoleDisplay(HANDLE output) : output_(output) {}

  void Present(const TextScreen& screen) override;
  void Beep() override { ++pending_beeps_; }

 private:
  struct Window {
    SHORT left = 0;
    SHORT top = 0;
    int rows = 0;
    int columns = 0;
    friend bool operator==(const Window&, const Window&) = default;
  };

  void WriteRows(const Frame& frame, int first, int last);
  void PlaceCursor(const Frame& frame);
  void HideCursor();
  void SetCursorShape(CursorShape shape);

  HANDLE output_;
  bool drawn_ = false;
  Window window_;
  Frame shown_;
  int pending_beeps_ = 0;
  bool cursor_known_ = false;
  CursorShape cursor_ = CursorShape::kHidden;
};

// The attribute the console gets for a model cell's attribute byte.
constexpr WORD ConsoleAttribute(std::uint8_t attribute) {
  return static_cast<WORD>(attribute & 0x7F);
}

}  // namespace parrotly

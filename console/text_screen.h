// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/pc_keys.h"
#include "console/text_output.h"

namespace parrotly {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One character cell: a code page 437 code and the standard text attribute
// byte (128 when blinking, plus 16 times the background, plus the foreground).
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { kHidden, kUnderline, kHalfBlock };

class TextScreen;

// Where the model is shown. Present is called when the program is about to
// wait for a key and when the run ends; it draws whatever changed.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Present(const TextScreen& screen) = 0;
  virtual void Beep() = 0;
};

// The keyboard with its type-ahead buffer. Key texts: one character for an
// ordinary key, code 0 and the scan code for an extended key.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next waiting key, or the empty text when none waits. Never blocks.
  virtual std::string Poll() = 0;
  // Blocks until a key may be waiting or the screen needs drawing again (a
  // resize). Throws RunStopped when the input has ended or the terminal is gone.
  virtual void Wait() = 0;
  // Drops every key typed ahead.
  virtual void DiscardTypeAhead() = 0;
};

// The 80 by 25 text screen model with its colour pair, cursor and viewport.
// It does no I/O of its own: it hands frames to its Display and takes keys
// from its Keyboard.
//
// How text lands on the screen:
// - The character rule: each character goes to the cursor's cell, which then
//   moves one column right. After column 80 the wrap is pending (the cursor
//   column reads 81, shown on column 80); the next printable character first
//   ends the line. Ending a line goes to column 1 of the next row; on the
//   viewport's bottom row, and on row 25 below the viewport, the viewport
//   scrolls up one row and the cursor is on its bottom row. Control codes take
//   no cell: 7 beeps, 9 writes spaces up to the next column 9, 17, 25 ...,
//   10 and 13 end the line, 11 goes to the viewport's top left, 12 is
//   ClearScreen, 28 to 31 move the cursor right, left, up and down without
//   leaving the viewport.
// - The fit rule: WriteText first ends the line when the text is longer than
//   the room left on the row and the cursor is not in column 1; then every
//   character goes by the character rule. A text longer than a row so wraps
//   onto the following rows, and one that fills its row exactly leaves the
//   wrap pending.
// - TabTo(n) writes spaces up to column n (taken modulo 80, 1 to 80); when
//   the cursor is already past it, the line ends first. WriteSpaces(n) writes
//   n modulo 80 spaces by the character rule.
// - Text from outside (header fields, message lines) is data, not a script
//   for the screen: WriteData shows every code as its glyph, so such text
//   cannot move the cursor, clear the screen or beep. Only a tab still goes
//   to the next tab stop, as a viewer of the reply file shows it.
class TextScreen : public TextOutput {
 public:
  TextScreen(Display& display, Keyboard& keyboard);

  void ClearScreen();
  // Each value is tested (fore 0 to 31, back 0 to 15) before anything changes.
  void SetColor(std::optional<int> fore, std::optional<int> back = std::nullopt);
  void MoveCursor(std::optional<int> row, std::optional<int> column = std::nullopt);
  void SetViewport(int top, int bottom);
  // By the fit rule.
  void WriteText(std::string_view text) override;
  void EndLine() override;
  void TabTo(int column) override;
  void WriteSpaces(int count);
  // By the character rule alone, as prompts and echoed typing are written.
  void WriteCharacters(std::string_view text);
  // By the fit rule, every code shown as its glyph but the tab.
  void WriteData(std::string_view text);
  // By the fit rule, every code shown as its glyph, the tab too: a label from
  // outside (a style's name) that must keep to the room it is given.
  void WriteGlyphs(std::string_view text);

  std::string PollKey();
  // Shows the frame, then blocks until a key may be waiting. Key loops call it
  // when PollKey comes back empty, so waiting costs no CPU.
  void WaitForKey();
  void DiscardTypeAhead();
  // Ctrl+C or Ctrl+Break: the keys typed ahead are dropped, "*Break*" is
  // written at the cursor by the character rule, and the run ends (RunStopped,
  // kBreak).
  [[noreturn]] void Break();
  // Shows the frame now (the end of the run).
  void Present();
  void Beep();

  // Bytes written to standard output when it is this screen: a carriage return
  // goes to column 1, a line feed one row down (scrolling at the bottom of the
  // viewport); every other byte by the character rule.
  void WriteConsoleOutput(std::string_view bytes);

  // For the line editor, which follows its own text: the cursor put anywhere,
  // a pending wrap (column 81) included, without the tests of MoveCursor; the
  // cursor's shape; and the number of viewport scrolls so far.
  void PutCursor(int row, int column);
  void SetCursorShape(CursorShape shape) { cursor_ = shape; }
  int Scrolls() const { return scrolls_; }

  const Cell& CellAt(int row, int column) const { return cells_[row - 1][column - 1]; }
  int ForeColor() const { return fore_; }
  int BackColor() const { return back_; }
  int CursorRow() const { return row_; }
  // 81 while the wrap to the next row is pending.
  int CursorColumn() const { return column_; }
  int ViewTop() const { return top_; }
  int ViewBottom() const { return bottom_; }
  CursorShape Cursor() const { return cursor_; }

  // The characters of a row as a text, for tests and reports.
  std::string RowText(int row) const;

 private:
  std::uint8_t Attribute() const;
  // Ends the line first when the text does not fit in the room left.
  void Fit(std::size_t length);
  void PutCharacter(unsigned char c);
  void PutGlyph(unsigned char c);
  void ScrollUp();

  Display& display_;
  Keyboard& keyboard_;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
  int fore_ = 7;
  int back_ = 0;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  CursorShape cursor_ = CursorShape::kHidden;
  int scrolls_ = 0;  // viewport scrolls so far; lets the line editor follow its text
};

// The screen as an output for text from outside: pieces go by WriteData.
// The Window preview is drawn through it.
class DataOnScreen : public TextOutput {
 public:
  explicit DataOnScreen(TextScreen& screen) : screen_(screen) {}
  void WriteText(std::string_view text) override { screen_.WriteData(text); }
  void TabTo(int column) override { screen_.TabTo(column); }
  void EndLine() override { screen_.EndLine(); }

 private:
  TextScreen& screen_;
};

}  // namespace parrotly

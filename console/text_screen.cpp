// SPDX-License-Identifier: MIT
#include "console/text_screen.h"

#include <algorithm>

#include "console/dos_look.h"
#include "console/failure.h"

namespace parrotly {

namespace {

// Keeps the cells, cursor, colours and viewport in memory and hands the whole model to the display
// in Present and WaitForKey. The text writers apply Fit where wanted, then send bytes to
// PutCharacter, which obeys control codes, or to PutGlyph, which stores a cell; both move on
// through EndLine and ScrollUp. Rows and columns count from 1, cells_ from 0. SetColor, MoveCursor
// and SetViewport test their arguments through Require, which throws before anything changes.
void Require(bool ok) {
  if (!ok) throw Failure(kIllegalFunctionCall);
}

}  // namespace

TextScreen::TextScreen(Display& display, Keyboard& keyboard)
    : display_(display), keyboard_(keyboard) {}

std::uint8_t TextScreen::Attribute() const {
  return Look(fore_, back_);
}

void TextScreen::ClearScreen() {
  const Cell blank{' ', Attribute()};
  for (int r = top_; r <= bottom_; ++r) cells_[r - 1].fill(blank);
  // Row 25 is cleared even when it lies below the viewport; rows above top_ stay.
  cells_[kScreenRows - 1].fill(blank);
  row_ = top_;
  column_ = 1;
}

void TextScreen::SetColor(std::optional<int> fore, std::optional<int> back) {
  if (fore) Require(*fore >= 0 && *fore <= 31);
  if (back) Require(*back >= 0 && *back <= 15);
  if (fore) fore_ = *fore;
  if (back) back_ = *back;
}

void TextScreen::MoveCursor(std::optional<int> row, std::optional<int> column) {
  if (row) Require((*row >= top_ && *row <= bottom_) || *row == kScreenRows);
  if (column) Require(*column >= 1 && *column <= kScreenColumns);
  if (row) row_ = *row;
  if (column) column_ = *column;
}

void TextScreen::SetViewport(int top, int bottom) {
  Require(top >= 1 && top <= bottom && bottom <= kScreenRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void TextScreen::ScrollUp() {
  // cells_[r] is row r + 1, so each row takes the one below it, read before it is overwritten.
  for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
  cells_[bottom_ - 1].fill(Cell{' ', Attribute()});
  ++scrolls_;
}

void TextScreen::EndLine() {
  column_ = 1;
  // Row 25 below the viewport joins its bottom row, so the next test scrolls: with bottom_ 24, row
  // 25 becomes 24.
  if (row_ == kScreenRows && bottom_ < kScreenRows) row_ = bottom_;
  if (row_ == bottom_) {
    ScrollUp();
  } else if (row_ < kScreenRows) {
    ++row_;
  }
}

void TextScreen::PutCharacter(unsigned char c) {
  switch (c) {
    case 7:
      display_.Beep();
      return;
    case 9:
      // At least one space is written, so a tab in column 9 goes to 17. From column 73 to 80 it
      // stops at 81, as 80 % 8 is 0, with the wrap pending.
      do PutCharacter(' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      EndLine();
      return;
    case 11:
      row_ = top_;
      column_ = 1;
      return;
    case 12:
      ClearScreen();
      return;
    case 28:
      if (column_ < kScreenColumns) {
        ++column_;
      } else if (row_ != bottom_ && row_ < kScreenRows) {
        ++row_;
        column_ = 1;
      }
      return;
    case 29:
      if (column_ > 1) {
        column_ = std::min(column_, kScreenColumns + 1) - 1;
      } else if (row_ != top_ && row_ > 1) {
        --row_;
        column_ = kScreenColumns;
      }
      return;
    case 30:
      if (row_ != top_ && row_ > 1) --row_;
      return;
    case 31:
      if (row_ != bottom_ && row_ < kScreenRows) ++row_;
      return;
    default:
      PutGlyph(c);
  }
}

void TextScreen::PutGlyph(unsigned char c) {
  if (column_ > kScreenColumns) EndLine();
  cells_[row_ - 1][column_ - 1] = Cell{c, Attribute()};
  ++column_;
}

void TextScreen::WriteCharacters(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void TextScreen::Fit(std::size_t length) {
  // Column 70 leaves 80 - 70 + 1 = 11 cells: 11 bytes stay, 12 start a new row. With a wrap
  // pending the room is 0, so only an empty text leaves the line as it is.
  const int room = kScreenColumns - column_ + 1;
  if (length > static_cast<std::size_t>(room) && column_ != 1) EndLine();
}

void TextScreen::WriteText(std::string_view text) {
  Fit(text.size());
  WriteCharacters(text);
}

void TextScreen::WriteData(std::string_view text) {
  Fit(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      PutCharacter(c);
    } else {
      PutGlyph(c);
    }
  }
}

void TextScreen::WriteGlyphs(std::string_view text) {
  Fit(text.size());
  for (const char c : text) PutGlyph(static_cast<unsigned char>(c));
}

void TextScreen::TabTo(int column) {
  // Column 80 stays 80, 81 becomes 80 % 80 + 1 = 1, and anything below 1 becomes 1.
  const int target = column >= 1 ? (column - 1) % kScreenColumns + 1 : 1;
  if (column_ <= target) {
    while (column_ < target) PutCharacter(' ');
    return;
  }
  EndLine();
  for (int i = 1; i < target; ++i) PutCharacter(' ');
}

void TextScreen::WriteSpaces(int count) {
  if (count < 0) count = 0;
  for (int i = 0; i < count % kScreenColumns; ++i) PutCharacter(' ');
}

std::string TextScreen::PollKey() {
  return keyboard_.Poll();
}

void TextScreen::WaitForKey() {
  display_.Present(*this);
  keyboard_.Wait();
}

void TextScreen::Present() {
  display_.Present(*this);
}

void TextScreen::DiscardTypeAhead() {
  keyboard_.DiscardTypeAhead();
}

void TextScreen::Break() {
  SetCursorShape(CursorShape::kHidden);
  DiscardTypeAhead();
  WriteCharacters("*Break*");
  throw RunStopped{RunStopped::Why::kBreak};
}

void TextScreen::Beep() {
  display_.Beep();
}

void TextScreen::PutCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void TextScreen::WriteConsoleOutput(std::string_view bytes) {
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 13) {
      column_ = 1;
    } else if (c == 10) {
      // EndLine goes to column 1, but a line feed here only moves down, so the column is put back,
      // a pending 81 included.
      const int column = column_;
      EndLine();
      column_ = column;
    } else {
      PutCharacter(c);
    }
  }
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  // Codes are copied unconverted, blanks at the end included, so the text has 80 bytes.
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.code));
  return text;
}

}  // namespace parrotly

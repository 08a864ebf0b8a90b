// SPDX-License-Identifier: MIT
#include "tests/support/screens.h"

#include <stdexcept>

namespace parrotly::testing {

// Builds the frames that tests expect and describes where a real one departs from them. An
// ExpectedScreen owns one Frame; its painters write straight into that frame and return the
// object, so calls chain and a later one overwrites an earlier one. Rows and columns count from 1
// here, and each index into cells subtracts one. CellDifferences and the row text helpers read
// finished frames and change nothing.
ExpectedScreen& ExpectedScreen::Fill(int first_row, int last_row, std::uint8_t attribute) {
  for (int r = first_row; r <= last_row; ++r) frame_.cells[r - 1].fill(Cell{' ', attribute});
  return *this;
}

ExpectedScreen& ExpectedScreen::Put(int row, int column, std::string_view text,
                                    std::uint8_t attribute) {
  for (char c : text) {
    // Checked before each write: "abc" at column 78 fills 78 to 80 and passes, at column 79 it
    // throws on the "c".
    if (column > kScreenColumns) throw std::out_of_range("expected text runs past column 80");
    frame_.cells[row - 1][column - 1] = Cell{static_cast<std::uint8_t>(c), attribute};
    ++column;
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Put(const std::vector<Span>& spans) {
  for (const Span& span : spans) Put(span.row, span.column, span.text, span.attribute);
  return *this;
}

ExpectedScreen& ExpectedScreen::Run(int row, int first, int last, std::uint8_t code,
                                    std::uint8_t attribute) {
  for (int c = first; c <= last; ++c) frame_.cells[row - 1][c - 1] = Cell{code, attribute};
  return *this;
}

ExpectedScreen& ExpectedScreen::Scroll(int top, int bottom, int count, std::uint8_t attribute) {
  for (int n = 0; n < count; ++n) {
    // Index r is row r + 1, the row below. Going from the top down reads each row before it is
    // overwritten.
    for (int r = top; r < bottom; ++r) frame_.cells[r - 1] = frame_.cells[r];
    frame_.cells[bottom - 1].fill(Cell{' ', attribute});
  }
  return *this;
}

Frame Viewport(std::uint8_t blank, const std::vector<Span>& spans) {
  // The frame belongs to a temporary, so it must be returned by value.
  return ExpectedScreen().Fill(1, kScreenRows, blank).Put(spans).frame();
}

std::string CellDifferences(const Frame& expected, const Frame& actual, int first_row,
                            int last_row) {
  constexpr int kShown = 10;
  std::string out;
  int count = 0;
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& want = expected.At(r, c);
      const Cell& got = actual.At(r, c);
      // Only differing cells reach the count, which goes on past the tenth so that the closing
      // line gives the true total.
      if (want == got || ++count > kShown) continue;
      out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want " +
             std::to_string(want.code) + "/" + std::to_string(want.attribute) + ", got " +
             std::to_string(got.code) + "/" + std::to_string(got.attribute) + "\n";
    }
  }
  if (count > kShown) out += "... " + std::to_string(count) + " cells differ\n";
  return out;
}

std::string RowText(const Frame& frame, int row) {
  std::string text;
  for (const Cell& cell : frame.cells[row - 1]) text.push_back(static_cast<char>(cell.code));
  return text;
}

std::string TrimmedRowText(const Frame& frame, int row) {
  std::string text = RowText(frame, row);
  // For a blank row the search gives npos, and npos + 1 wraps to 0: the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace parrotly::testing

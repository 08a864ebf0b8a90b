// SPDX-License-Identifier: MIT
#include "console/text_output.h"

#include <optional>

#include "console/visible_text.h"

namespace parrotly {

void FileColumn::Advance(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r') {
      at_ = 0;
    } else if (static_cast<unsigned char>(c) >= 32) {
      ++at_;  // wraps at 256
    }
  }
}

FileColumn::Move FileColumn::TabTo(int column) const {
  int target = column <= 0 ? 0 : column - 1;
  // Column 300 gives 299 % 255 = 44, the 45th column; 256 gives 0, the first.
  if (column > 255) target = (column - 1) % 255;
  if (at_ <= target) return {false, static_cast<std::size_t>(target - at_)};
  return {true, static_cast<std::size_t>(target)};
}

void FileColumn::Skip(int columns) {
  at_ = static_cast<std::uint8_t>(at_ + columns);  // wraps at 256
}

void LineSink::WriteText(std::string_view text) {
  put_(text);
  while (!text.empty()) {
    // A line end inside the text (a header block kept as it was) starts a
    // new line; in UTF-8 a character moves the column by its display width.
    std::size_t length = 1;
    if (text.front() == '\n') {
      column_.Advance("\r");
    } else if (!utf8_ || static_cast<unsigned char>(text.front()) < 0x80) {
      column_.Advance(text.substr(0, 1));
    } else {
      const std::optional<char32_t> code = DecodeUtf8(text, length);
      column_.Skip(code ? CharacterColumns(*code) : 1);
    }
    text.remove_prefix(length);
  }
}

void LineSink::TabTo(int column) {
  const FileColumn::Move move = column_.TabTo(column);
  if (move.new_line) EndLine();
  WriteText(std::string(move.spaces, ' '));
}

void LineSink::EndLine() {
  put_(line_end_);
  column_.Advance("\r");
}

}  // namespace parrotly

#include "console/text_output.h"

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
  if (column > 255) target = (column - 1) % 255;
  if (at_ <= target) return {false, static_cast<std::size_t>(target - at_)};
  return {true, static_cast<std::size_t>(target)};
}

void LineSink::WriteText(std::string_view text) {
  put_(text);
  for (const char c : text) {
    // A line end inside the text (a header block kept as it was) starts a
    // new line; in UTF-8 only the first byte of a character moves the column.
    if (c == '\n') {
      column_.Advance("\r");
    } else if (!utf8_ || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      column_.Advance(std::string_view(&c, 1));
    }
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

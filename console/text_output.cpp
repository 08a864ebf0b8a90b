/*
 * Turns tab columns into spaces or a line break, with LineCollector advancing its FileColumn for
 * each text it appends so both stay in step.
 */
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
  // Column 300 gives 299 % 255 = 44, the 45th column; 256 gives 0, the first.
  if (column > 255) target = (column - 1) % 255;
  if (at_ <= target) return {false, static_cast<std::size_t>(target - at_)};
  return {true, static_cast<std::size_t>(target)};
}

void LineCollector::WriteText(std::string_view text) {
  line_.append(text);
  column_.Advance(text);
}

void LineCollector::TabTo(int column) {
  const FileColumn::Move move = column_.TabTo(column);
  if (move.new_line) EndLine();
  WriteText(std::string(move.spaces, ' '));
}

void LineCollector::EndLine() {
  lines_.push_back(std::move(line_));
  line_.clear();
  // Resets the column only; no CR enters the stored line.
  column_.Advance("\r");
}

}  // namespace parrotly

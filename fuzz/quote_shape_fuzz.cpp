// Quote shaping over arbitrary lines: wrapping keeps every word in its order
// with the line's mark, and no wrapped line is wider than the width unless it
// holds a single word; blank lines stay as they are; trimming only leaves
// lines out, never changes one.
// Input: one byte of trims (bits 0-5), one byte of width (20 + its value
// mod 100), then the lines, apart at LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "quoting/quote_shape.h"

using parrotly::fuzzing::Check;

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

int Columns(std::string_view text) {
  int column = 0;
  for (const char c : text) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
  return column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  parrotly::QuoteShape shape;
  shape.trims = {static_cast<bool>(data[0] & 1),  static_cast<bool>(data[0] & 2),
                 static_cast<bool>(data[0] & 4),  static_cast<bool>(data[0] & 8),
                 static_cast<bool>(data[0] & 16), static_cast<bool>(data[0] & 32)};
  shape.width = 20 + data[1] % 100;
  parrotly::MessageLines lines;
  std::string line;
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  lines.push_back(line);

  // Trims leave lines out in order, each unchanged.
  const parrotly::MessageLines trimmed = parrotly::ShapeQuote(lines, shape);
  std::size_t at = 0;
  for (const std::string& kept : trimmed) {
    while (at < lines.size() && lines[at] != kept) ++at;
    Check(at < lines.size(), "a trimmed quote holds only the lines it had, in order");
    ++at;
  }

  // Wrapping each line on its own keeps its words and its mark.
  shape.trims = {};
  shape.long_lines = parrotly::LongLines::kWrap;
  for (const std::string& one : lines) {
    const parrotly::MessageLines wrapped = parrotly::ShapeQuote({one}, shape);
    Check(!wrapped.empty(), "a line gives at least one line");
    const auto marked = parrotly::SplitMark(one);
    if (wrapped.size() == 1) {
      Check(wrapped[0] == one || Words(wrapped[0]) == Words(one), "a line kept keeps its words");
      continue;
    }
    std::vector<std::string> words;
    for (const std::string& part : wrapped) {
      Check(part.starts_with(marked.mark), "each wrapped part keeps the mark");
      const std::string_view text = std::string_view(part).substr(marked.mark.size());
      const auto part_words = Words(text);
      Check(!part_words.empty(), "no wrapped part is blank");
      Check(Columns(part) <= shape.width || part_words.size() == 1,
            "a wrapped part fits, or is one word too long for the room");
      words.insert(words.end(), part_words.begin(), part_words.end());
    }
    Check(words == Words(marked.text), "wrapping keeps every word in its order");
  }
  return 0;
}

// SPDX-License-Identifier: MIT
#include "console/text_lines.h"

namespace parrotly {

// Cuts texts into lines as views of the caller's bytes, so a line is copied only when a splitter
// stores it. The two takers move the view they are given past the line end, and the splitters and
// FirstLines repeat them until it is empty or enough lines are taken. Each take shortens a
// non-empty view, which ends those loops.
std::string_view TakeLine(std::string_view& bytes) {
  const std::size_t end = bytes.find('\n');
  std::string_view line = bytes.substr(0, end);
  bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  // The CR goes only when a LF followed it; a text ending in "a\r" keeps its CR.
  if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string_view FirstLines(std::string_view bytes, std::size_t count) {
  std::string_view rest = bytes;
  for (std::size_t i = 0; i < count && !rest.empty(); ++i) TakeLine(rest);
  // What is left in rest gives the length taken: "a\nb\nc" with count 1 leaves 3 of 5 bytes, so
  // "a\n".
  return bytes.substr(0, bytes.size() - rest.size());
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) lines.emplace_back(TakeLine(bytes));
  return lines;
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return bytes;
}

std::string_view LineEndOf(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos || bytes[end] == '\n') return "\n";
  return bytes.substr(end + 1).starts_with('\n') ? "\r\n" : "\r";
}

std::string_view TakeLineAt(std::string_view& bytes, std::string_view end) {
  if (end != "\r") return TakeLine(bytes);
  const std::size_t at = bytes.find_first_of("\r\n");
  const std::string_view line = bytes.substr(0, at);
  if (at == std::string_view::npos) {
    bytes = {};
  } else {
    // A CR as last byte leaves an empty tail, so one byte is removed.
    const bool pair = bytes[at] == '\r' && bytes.substr(at + 1).starts_with('\n');
    bytes.remove_prefix(at + (pair ? 2 : 1));
  }
  return line;
}

std::vector<std::string> SplitLinesAt(std::string_view bytes, std::string_view end) {
  std::vector<std::string> lines;
  while (!bytes.empty()) lines.emplace_back(TakeLineAt(bytes, end));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace parrotly

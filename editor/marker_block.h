// SPDX-License-Identifier: MIT
#pragma once

// The marker block a reader's setting writes into its file for Parrotly, one
// field a line between "@@PARROTLY" and "@@END", as every front end's parser
// reads it: the marker lines, a field's key and value, the parse that cannot
// use what it found.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/string_rules.h"

namespace parrotly::editor {

inline constexpr std::string_view kMarkerOpening = "@@PARROTLY";
inline constexpr std::string_view kMarkerClosing = "@@END";

// A marker line with the blanks after it dropped: readers keep the spaces
// that end a line of their setting, or stand before its line break.
inline bool IsMarkerLine(std::string_view line, std::string_view marker) {
  return TrimmedEnd(line) == marker;
}

// What becomes of the blanks at the end of a field's value.
enum class EndBlanks {
  kKept,     // MultiMail's values, as it writes them
  kTrimmed,  // a mail reader leaves them where a name is missing
};

// The field a marker line sets, as its place in fields (each with a key such
// as "@FROM ", the space the reader writes after it included), and its value
// after the key. A key alone is an empty field, its space lost (and blanks
// after it, where they are trimmed).
template <class Fields>
std::optional<std::size_t> FieldOf(std::string_view line, const Fields& fields, EndBlanks blanks,
                                   std::string_view& value) {
  const bool trim_end = blanks == EndBlanks::kTrimmed;
  const std::string_view bare = trim_end ? TrimmedEnd(line) : line;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const std::string_view key = fields[i].key;
    if (line.starts_with(key)) {
      value = line.substr(key.size());
      if (trim_end) value = TrimmedEnd(value);
      return i;
    }
    if (bare == key.substr(0, key.size() - 1)) {
      value = {};
      return i;
    }
  }
  return std::nullopt;
}

// The parse of a marker that is there but cannot be used; problem says why.
template <class Parse>
Parse Malformed(std::string_view problem) {
  Parse parse;
  parse.status = Parse::Status::kMalformed;
  parse.problem = std::string(problem);
  return parse;
}

}  // namespace parrotly::editor

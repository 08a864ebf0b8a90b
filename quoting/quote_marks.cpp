// SPDX-License-Identifier: MIT
#include "quoting/quote_marks.h"

#include <algorithm>
#include <cstddef>

namespace parrotly {

namespace {

// Nine counts the leading letter. For a longer name the scan stops inside it, so in "Alexanders>"
// the next character is 's' rather than '>' and no unit is found.
constexpr std::size_t kMaxNameLength = 9;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsLetterOrDigit(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}
bool IsBar(char c) {
  return c == '|' || c == ':' || c == '}';
}

// One unit at `at` (blanks before it included): its end and its depth, or
// depth 0 when none starts there. first_only: a run of '>' stops after its
// first.
struct Unit {
  std::size_t end = 0;
  int depth = 0;
};
Unit UnitAt(std::string_view line, std::size_t at, bool first_only) {
  std::size_t k = at;
  while (k < line.size() && IsBlank(line[k])) ++k;
  if (k == line.size()) return {};
  // Counts the '>' from a position on. Depth 0 means none stood there, and then the end must not
  // be used as a unit's end.
  const auto angles = [&](std::size_t from) {
    Unit unit{from, 0};
    while (unit.end < line.size() && line[unit.end] == '>' && !(first_only && unit.depth == 1)) {
      ++unit.end;
      ++unit.depth;
    }
    return unit;
  };
  if (line[k] == '>') return angles(k);
  if (IsLetter(line[k])) {
    std::size_t name_end = k;
    while (name_end < line.size() && name_end - k < kMaxNameLength &&
           IsLetterOrDigit(line[name_end])) {
      ++name_end;
    }
    return angles(name_end);  // depth 0 unless a '>' follows the name
  }
  if (!IsBar(line[k])) return {};
  std::size_t bars_end = k;
  while (bars_end < line.size() && IsBar(line[bars_end])) ++bars_end;
  Unit unit = angles(bars_end);
  if (unit.depth > 0) return unit;
  // A run of bars counts one however long: "|| text" gives end 2, depth 1. A bar that ends the
  // line has no blank after it and is no unit.
  if (bars_end < line.size() && IsBlank(line[bars_end])) return {bars_end, 1};
  return {};
}

std::size_t WithBlank(std::string_view line, std::size_t end) {
  return end < line.size() && IsBlank(line[end]) ? end + 1 : end;
}

int DepthOf(std::string_view mark) {
  int depth = 0;
  // Ends because each unit found moves at forward by at least one character.
  for (std::size_t at = 0;;) {
    const Unit unit = UnitAt(mark, at, false);
    if (unit.depth == 0) return depth;
    depth += unit.depth;
    at = unit.end;
  }
}

}  // namespace

MarkedLine SplitMark(std::string_view line, std::string_view outer) {
  std::size_t end = 0;
  int depth = 0;
  if (!outer.empty()) {
    std::string_view bare = outer;
    while (!bare.empty() && IsBlank(bare.back())) bare.remove_suffix(1);
    // The full mark is tried first so that its own blank goes with it. With outer "> ", the line
    // ">> text" matches only the bare ">"; the loop below then adds the second '>', for depth 2
    // and the mark ">> ".
    const std::string_view given = line.starts_with(outer)                   ? outer
                                   : !bare.empty() && line.starts_with(bare) ? bare
                                                                             : std::string_view{};
    if (!given.empty()) {
      end = given.size();
      // An outer mark the grammar does not know, such as "* ", still counts one level.
      depth = std::max(1, DepthOf(given));
    }
  }
  // Tells whether anything nested was found. If not, an outer mark ending in a blank takes no
  // second one: with "> ", the line ">  text" keeps a blank at the start of its text.
  const std::size_t nested_from = end;
  for (;;) {
    const Unit unit = UnitAt(line, end, false);
    if (unit.depth == 0) break;
    end = unit.end;
    depth += unit.depth;
  }
  // The blank after the last unit; the outer mark has its own already.
  if (end > nested_from || (end > 0 && !IsBlank(line[end - 1]))) end = WithBlank(line, end);
  // Both parts are views into line, so they last only as long as its characters do.
  return {line.substr(0, end), line.substr(end), depth};
}

std::string_view OuterMark(std::string_view line) {
  const Unit unit = UnitAt(line, 0, true);
  if (unit.depth == 0) return {};
  return line.substr(0, WithBlank(line, unit.end));
}

bool ReadsAsMark(std::string_view word) {
  if (word.empty()) return false;
  // The bar test is needed because a lone "|" has no blank after it here, but would get one once
  // text follows it on the line.
  return SplitMark(word).depth > 0 || std::all_of(word.begin(), word.end(), IsBar);
}

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#pragma once

// The one grammar of quote marks, for every program: what part of a quoted
// line is the mark and how deeply the line is quoted.
//
// A mark is one or more units, then one blank (space or tab) if there is
// one. A unit is any number of blanks, then one of
//   - one or more '>', such as ">", ">>";
//   - a name and one or more '>', the name a letter and up to eight more
//     letters or digits (initials, as in "JR>", "jr>", "Joe>", "J2>");
//   - one or more of '|', ':', '}', then any '>' ("|>", ":", "}"); without a
//     '>' they must be followed by a blank, so ":-)" and a closing brace
//     stay text.
// Letters and digits are ASCII. Each '>' adds one to the depth, and a unit
// without one counts one: "> > " and ">> " are 2 deep, " JR> " and "|> " 1.

#include <string_view>

namespace parrotly {

// A line's quote mark and what follows it.
struct MarkedLine {
  std::string_view mark;
  std::string_view text;
  int depth = 0;
};

// The line's mark by the grammar. Where the front end knows the reader's own
// mark (outer, such as "> " or " JR> "), a line that starts with it, or with
// it less its trailing blanks, has it as its first unit whatever it is, and
// the grammar reads only what is nested inside it.
MarkedLine SplitMark(std::string_view line, std::string_view outer = {});

// The reader's own mark on a line it quoted: the first unit with only its
// first '>' ("> " of "> > text" and of ">> text", " JR> ", "|> "), then one
// blank if there is one; empty when the line starts with no mark.
std::string_view OuterMark(std::string_view line);

// Whether the word, put first on a line after a mark, would read as part of
// the mark (">", "JR>", "|", "::"): a wrapped line never starts with one.
bool ReadsAsMark(std::string_view word);

}  // namespace parrotly

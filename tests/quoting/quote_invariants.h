// SPDX-License-Identifier: MIT
#pragma once

// What every shaped quote must hold, for every setting and every input: the
// property tests and the quote_shape fuzz target check the engine with it.
//   - every shaped line holding quoted words starts with the mark of the
//     line those words came from;
//   - the words come out once each and in order, except whole lines a trim
//     setting names;
//   - a shaped line's mark is that of its words' lines: no word reads as
//     part of it;
//   - with wrap or reflow no line of two words or more is wider than the
//     width (a word that reads as a mark, such as ">", goes with the word
//     before it);
//   - the output is valid UTF-8 whenever the input was.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/visible_text.h"
#include "quoting/quote_shape.h"

namespace parrotly::testing {

inline std::vector<std::string_view> QuoteWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t from = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > from) words.push_back(text.substr(from, at - from));
  }
  return words;
}

inline bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8Length(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Whether a trim of shape may leave out the whole line (which holds words).
inline bool TrimMayName(std::string_view line, std::string_view text, const QuoteTrims& trims) {
  const auto trimmed = [](std::string_view t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    return t;
  };
  if (trims.signature) return true;
  if (trims.kludges && (line.starts_with('\x01') || text.starts_with('\x01') ||
                        text.starts_with("SEEN-BY:") || text.starts_with("PATH:"))) {
    return true;
  }
  if (trims.tearline && (trimmed(text) == "---" || text.starts_with("--- "))) return true;
  if (trims.origin && trimmed(text).starts_with("* Origin:")) return true;
  return trims.tagline && (trimmed(text) == "..." || text.starts_with("... "));
}

// Empty when the shaped lines keep every invariant; else what they break.
inline std::string BrokenInvariant(const std::vector<std::string>& input,
                                   const std::vector<std::string>& output, const QuoteShape& shape,
                                   const ShapeOptions& options) {
  // The shaped words in order, each with its line's mark.
  struct Word {
    std::string_view word;
    std::string_view mark;
  };
  bool valid = true;
  for (const std::string& line : input) valid = valid && IsValidUtf8(line);
  std::vector<Word> shaped;
  for (const std::string& out : output) {
    if (valid && !IsValidUtf8(out)) return "a line is not valid UTF-8: " + out;
    const MarkedLine marked = SplitMark(out, options.outer_mark);
    const auto words = QuoteWords(marked.text);
    // Where the line could have broken: before each word after the first
    // that does not read as a mark.
    std::size_t breaks = 0;
    for (std::size_t j = 1; j < words.size(); ++j) {
      if (!ReadsAsMark(words[j])) ++breaks;
    }
    if (shape.long_lines != LongLines::kCut && breaks > 0 &&
        DisplayColumns(out, options.utf8) > static_cast<std::size_t>(shape.width)) {
      return "a line of several words is wider than the width: " + out;
    }
    for (const std::string_view word : words) shaped.push_back({word, marked.mark});
  }

  // Each quoted line's words come out in order under its mark, or the line
  // is one a trim may name; every way of reading the output so is followed
  // (the places in the shaped words reached after each line).
  std::vector<std::size_t> reached = {0};
  for (const std::string& line : input) {
    const MarkedLine marked = SplitMark(line, options.outer_mark);
    const auto words = QuoteWords(marked.text);
    if (words.empty()) continue;
    const bool may_go = TrimMayName(line, marked.text, shape.trims);
    std::vector<std::size_t> next;
    for (const std::size_t at : reached) {
      bool comes = at + words.size() <= shaped.size();
      for (std::size_t j = 0; comes && j < words.size(); ++j) {
        comes = shaped[at + j].word == words[j] && shaped[at + j].mark == marked.mark;
      }
      const auto add = [&](std::size_t place) {
        if (std::find(next.begin(), next.end(), place) == next.end()) next.push_back(place);
      };
      if (comes) add(at + words.size());
      if (may_go) add(at);
    }
    if (next.empty()) {
      return "a line's words do not come out in order under its mark: " + line;
    }
    reached = std::move(next);
  }
  if (std::find(reached.begin(), reached.end(), shaped.size()) == reached.end()) {
    return "the shaped lines hold words the quote has not, or in another order";
  }
  return {};
}

}  // namespace parrotly::testing

// SPDX-License-Identifier: MIT
#pragma once

// Seeded random quotes for the property tests: lines in the marks the
// readers write, nested and mixed, with running text, long words, UTF-8
// (wide and combining characters), tabs, blank lines, lists, indented lines,
// signatures and the Fido lines; and random settings to shape them by.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "quoting/quote_shape.h"

namespace parrotly::testing {

class RandomQuotes {
 public:
  explicit RandomQuotes(std::uint32_t seed) : random_(seed) {}

  std::vector<std::string> Quote() {
    static const std::vector<std::string> kMarks = {
        "",   "> ", ">",    ">> ",    "> > ",   " JR> ",  "jr> ",   "Joe> ", "J2> ",   "|> ",
        ": ", "} ", "\t> ", "    > ", "> JR> ", " JR>> ", "> > > ", ">>> ",  "|> |> ", "> : "};
    std::vector<std::string> lines;
    std::string mark = Pick(kMarks);
    const int count = Below(30) + 1;
    for (int i = 0; i < count; ++i) {
      if (Below(6) == 0) mark = Pick(kMarks);
      lines.push_back(Line(mark));
    }
    return lines;
  }

  QuoteShape Shape() {
    QuoteShape shape;
    shape.long_lines = static_cast<LongLines>(Below(3));
    shape.width = 20 + Below(80);
    const int bits = Below(64);
    shape.trims = {(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                   (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
    return shape;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }

  std::string Word() {
    static const std::vector<std::string> kOdd = {"caf\xc3\xa9",
                                                  "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                                  "e\xcc\x81t\xc3\xa9",
                                                  ">",
                                                  "--",
                                                  "...",
                                                  "-",
                                                  "1.",
                                                  "*",
                                                  "JR>",
                                                  "|",
                                                  ":",
                                                  "}",
                                                  "\xe2\x80\xa2",
                                                  "a)",
                                                  "---"};
    switch (Below(12)) {
      case 0:
        return Pick(kOdd);
      case 1:
        return std::string(static_cast<std::size_t>(20 + Below(90)), 'u');  // a long address
      default: {
        std::string word;
        const int n = Below(10) + 1;
        for (int i = 0; i < n; ++i) word += static_cast<char>('a' + Below(26));
        return word;
      }
    }
  }

  std::string Text() {
    std::string text;
    const int words = Below(18) + 1;
    for (int i = 0; i < words; ++i) {
      if (i > 0) text += Below(8) == 0 ? (Below(2) == 0 ? "  " : "\t") : " ";
      text += Word();
    }
    return text;
  }

  std::string Line(const std::string& mark) {
    static const std::vector<std::string> kFixed = {"-- ",
                                                    "--",
                                                    "--  ",
                                                    "--- GoldED+/LNX 1.1.5",
                                                    "---",
                                                    " * Origin: The Perch (7:314/159)",
                                                    "SEEN-BY: 314/159",
                                                    "PATH: 314/159",
                                                    "\x01MSGID: 7:314/159 1",
                                                    "... Polly",
                                                    "..."};
    switch (Below(14)) {
      case 0:
        return mark;  // blank
      case 1:
        return "";
      case 2:
        return mark + Pick(kFixed);
      case 3:
        return "\x01"
               "CHRS: CP437 2";
      case 4:
        return mark + "  " + Text();  // indented
      case 5:
        return mark + "- " + Text();  // a list item
      case 6:
        return mark + Text() + "   ";
      default:
        return mark + Text();
    }
  }

  std::mt19937 random_;
};

}  // namespace parrotly::testing

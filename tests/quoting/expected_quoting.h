// SPDX-License-Identifier: MIT
#pragma once

// The quoting screens and reply files as the program makes them, shared by the
// stage tests and the whole-run tests.

#include <string>
#include <vector>

#include "quoting/window_style.h"
#include "tests/quoting/window_rows.h"

namespace parrotly::testing {

inline std::string Repeat(int n, char c) {
  return std::string(static_cast<size_t>(n), c);
}

inline std::vector<std::string> Join(std::vector<std::string> a,
                                     const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<std::string> Framed(const std::vector<std::string>& lines) {
  std::vector<std::string> framed;
  for (const auto& line : lines) framed.push_back(WindowText(line));
  return framed;
}

inline std::string Simple(const std::string& to, const std::string& from,
                          const std::string& subject) {
  return "Quoting " + from + " in a message to " + to + ", re: " + subject;
}

inline const std::vector<std::string> kFunnyFixed = {
    "In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame",
    "[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring",
    "[ ] cheap shot [ ] ludicrous attempt at intelligent communication,",
};

inline std::vector<std::string> Funny(const std::string& to, const std::string& from,
                                      const std::string& subject) {
  auto rows = kFunnyFixed;
  rows.push_back("addressed to " + to + " regarding the (check one) [ ] mundane [ ] trite");
  rows.push_back("[ ] illegal [ ] funny [ ] VERY serious subject of \"" + subject + "\",");
  rows.push_back("these pearls of wisdom flowed from " + from + "'S lips:");
  return rows;
}

inline std::string Spaces(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// Rows 9 and 10 of both menus: items 1 to 4.
inline std::vector<Span> StyleItems() {
  return {
      {9, 1, Spaces(9), kYellowOnGreen},
      {9, 10, "[", kYellowOnGreen},
      {9, 11, "1", kWhiteOnGreen},
      {9, 12, "] ", kYellowOnGreen},
      {9, 14, " Simple", kWhiteOnGreen},
      {9, 21, Spaces(21), kYellowOnGreen},
      {9, 42, "[", kYellowOnGreen},
      {9, 43, "2", kWhiteOnGreen},
      {9, 44, "] ", kYellowOnGreen},
      {9, 46, "Funny", kWhiteOnGreen},
      {9, 51, " (check one [ ])", kLightGreenOnGreen},
      {10, 1, Spaces(9), kYellowOnGreen},
      {10, 10, "[", kYellowOnGreen},
      {10, 11, "3", kWhiteOnGreen},
      {10, 12, "] ", kYellowOnGreen},
      {10, 14, " Window", kWhiteOnGreen},
      {10, 21, Spaces(21), kYellowOnGreen},
      {10, 42, "[", kYellowOnGreen},
      {10, 43, "4", kWhiteOnGreen},
      {10, 44, "] ", kYellowOnGreen},
      {10, 46, "None", kWhiteOnGreen},
  };
}

inline Frame StyleMenuFrame() {
  auto spans = StyleItems();
  spans.insert(spans.end(), {
                                {11, 1, Spaces(9), kYellowOnGreen},
                                {11, 10, "[", kYellowOnGreen},
                                {11, 11, "5", kWhiteOnGreen},
                                {11, 12, "] ", kYellowOnGreen},
                                {11, 14, " Show Examples", kWhiteOnGreen},
                                {13, 1, "      Which style? ", kYellowOnGreen},
                                {13, 20, "_", kBlinkingYellowOnGreen},
                            });
  // The main sequence cleared the working area in bright white on green.
  return Viewport(kWhiteOnGreen, spans);
}

// Later screens are cleared while the blinking colour of the last prompt is in
// force, so their blank cells carry it.
inline Frame ExampleMenuFrame() {
  auto spans = StyleItems();
  spans.insert(spans.end(), {
                                {12, 1, Spaces(9), kYellowOnGreen},
                                {12, 10, "Which style? ", kYellowOnGreen},
                                {12, 23, "_", kBlinkingYellowOnGreen},
                            });
  return Viewport(kBlinkingYellowOnGreen, spans);
}

// A preview: its text rows in yellow from row 8 on (an empty text leaves its
// row blank), then the question on the row after them.
inline Frame PreviewFrame(const std::vector<std::string>& rows) {
  std::vector<Span> spans;
  int row = 8;
  for (const auto& text : rows) spans.push_back({row++, 1, text, kYellowOnGreen});
  spans.push_back({row, 1, "Is this the style you want? [Y/n] ", kWhiteOnGreen});
  spans.push_back({row, 35, "_", kBlinkingYellowOnGreen});
  return Viewport(kBlinkingYellowOnGreen, spans);
}

}  // namespace parrotly::testing

// SPDX-License-Identifier: MIT
#include "console/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly {
namespace {

TEST(TextLines, SplitAndJoinBack) {
  for (std::string_view text : {"", "a\n", "a\n\nb\n", "\n\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(JoinLines(SplitLines(text)), text);
  }
  // A CR ends no line of its own; one before a LF is part of the line end,
  // and a last line without a LF counts.
  EXPECT_EQ(SplitLines("a\r\nb\rc"), (std::vector<std::string>{"a", "b\rc"}));
  EXPECT_EQ(SplitLines("a\nb"), (std::vector<std::string>{"a", "b"}));
}

// The first lines of a text, as the stretch that holds them: each ends where
// SplitLines ends it.
TEST(TextLines, FirstLines) {
  const struct {
    const char* name;
    std::string_view text;
    std::size_t count;
    std::string_view first;
  } kCases[] = {
      {"none asked", "a\nb\n", 0, ""},
      {"fewer than the text has", "a\r\nb\nc", 2, "a\r\nb\n"},
      {"all, the last without a LF", "a\nb", 5, "a\nb"},
      {"empty lines count", "\n\n\nd\n", 3, "\n\n\n"},
      {"an empty text", "", 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string_view first = FirstLines(c.text, c.count);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(first.data(), c.text.data());
    EXPECT_EQ(SplitLines(first).size(), std::min(c.count, SplitLines(c.text).size()));
  }
}

}  // namespace
}  // namespace parrotly

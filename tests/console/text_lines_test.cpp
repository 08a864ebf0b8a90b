// SPDX-License-Identifier: MIT
#include "console/text_lines.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace parrotly

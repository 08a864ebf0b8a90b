// SPDX-License-Identifier: MIT
#pragma once

// A big text in a table of parameterised cases. GoogleTest builds every such
// table at each start of the test binary, and ctest starts it once for every
// test: a table holds a short mark, and the case running puts the text in.

#include <cstddef>
#include <string>
#include <string_view>

namespace parrotly::testing {

struct BigText {
  std::string mark;       // what the table holds
  std::string_view line;  // repeated until the text has `bytes` or more
  std::size_t bytes;

  // The text with each mark replaced by the big text.
  std::string In(std::string text) const {
    std::string big;
    while (big.size() < bytes) big += line;
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += big.size())
      text.replace(at, mark.size(), big);
    return text;
  }
};

}  // namespace parrotly::testing

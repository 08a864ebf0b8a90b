// SPDX-License-Identifier: MIT
#pragma once

// A big text in a table of parameterised cases. GoogleTest builds every such
// table at each start of the test binary, and ctest starts it once for every
// test: a table holds a short mark, and the case running puts the text in.

#include <algorithm>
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
    std::size_t at = text.find(mark);
    if (at == std::string::npos) return text;
    // Doubled rather than a line at a time: the sanitizer build is slow at
    // hundreds of thousands of appends.
    const std::size_t size = (bytes + line.size() - 1) / line.size() * line.size();
    std::string big(line.substr(0, size));
    big.reserve(size);
    while (big.size() < size) big.append(big, 0, std::min(big.size(), size - big.size()));
    for (; at != std::string::npos; at = text.find(mark, at + big.size()))
      text.replace(at, mark.size(), big);
    return text;
  }
};

}  // namespace parrotly::testing

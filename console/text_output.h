#pragma once

#include <string_view>

namespace parrotly {

// An output that lines are drawn on piece by piece: the screen or an output
// channel. The Window box is drawn through it on either.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void WriteText(std::string_view text) = 0;
  virtual void TabTo(int column) = 0;
  virtual void EndLine() = 0;
};

}  // namespace parrotly

#pragma once

#include <string_view>

#include "console/text_screen.h"

namespace parrotly {

// Where the failure report goes: the process's standard output.
class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Standard output that is the screen: bytes land in the model at the cursor,
// as a DOS program's output would.
class ScreenOutput : public StandardOutput {
 public:
  explicit ScreenOutput(TextScreen& screen) : screen_(screen) {}
  void Write(std::string_view bytes) override { screen_.WriteConsoleOutput(bytes); }

 private:
  TextScreen& screen_;
};

}  // namespace parrotly

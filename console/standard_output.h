// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>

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

// Output held until it goes, then handed whole to its target: standard error,
// written once the terminal is given back, so that it neither scribbles on
// the screen nor is wiped by the end frame.
class DeferredOutput : public StandardOutput {
 public:
  explicit DeferredOutput(StandardOutput& target) : target_(target) {}
  ~DeferredOutput() override { Flush(); }
  DeferredOutput(const DeferredOutput&) = delete;
  DeferredOutput& operator=(const DeferredOutput&) = delete;
  void Write(std::string_view bytes) override { held_.append(bytes); }
  // What is held and not yet handed on, for a front end that also shows it.
  const std::string& held() const { return held_; }
  // Hands what is held to the target now, where that must be before the end.
  void Flush() {
    if (!held_.empty()) target_.Write(std::exchange(held_, {}));
  }

 private:
  StandardOutput& target_;
  std::string held_;
};

}  // namespace parrotly

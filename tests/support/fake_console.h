// SPDX-License-Identifier: MIT
#pragma once

// An in-memory console for in-process runs: the recording display and a
// keyboard fed from a script.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/text_screen.h"
#include "tests/support/screens.h"

namespace parrotly::testing {

// Keys come out in order. Keys are typed in batches: the first batch is typed
// ahead; each later batch is typed only once the program waits for a key
// (ThenType), so a discard of type-ahead cannot swallow it. Wait with nothing
// left ends the input, as a pipe that has reached its end does.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() : batches_(1) {}

  // Each character of text is one key, typed ahead.
  void Type(std::string_view text) {
    for (char c : text) batches_.back().emplace_back(1, c);
  }
  void Press(std::string key) { batches_.back().push_back(std::move(key)); }
  // Starts a batch typed only after the program next waits.
  ScriptedKeyboard& ThenType(std::string_view text = {}) {
    batches_.emplace_back();
    Type(text);
    return *this;
  }
  static std::string Extended(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
  }

  std::string Poll() override {
    auto& now = batches_.front();
    if (now.empty()) return {};
    std::string key = now.front();
    now.pop_front();
    return key;
  }
  void Wait() override {
    ++waits;
    if (on_wait) on_wait();
    if (!batches_.front().empty()) return;
    if (batches_.size() == 1) throw RunStopped{RunStopped::Why::kInputEnded};
    batches_.pop_front();
  }
  void DiscardTypeAhead() override {
    ++discards;
    batches_.front().clear();
  }
  size_t pending() const {
    size_t n = 0;
    for (const auto& b : batches_) n += b.size();
    return n;
  }

  int waits = 0;
  int discards = 0;
  // Runs each time the program waits for a key, with the screen as it then
  // stands, before the next batch of keys is typed.
  std::function<void()> on_wait;

 private:
  std::deque<std::deque<std::string>> batches_;
};

// A screen with its fake display and keyboard, ready for a test.
struct FakeConsole {
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  TextScreen screen{display, keyboard};
};

}  // namespace parrotly::testing

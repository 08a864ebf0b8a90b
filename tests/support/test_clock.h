// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "console/clock.h"

namespace parrotly::testing {

// A clock that moves only when the test moves it.
class TestClock : public Clock {
 public:
  TimePoint Now() override { return now_; }
  // A sleep passes at once, and the time with it; on_sleep, when set, is
  // told of it first.
  void Sleep(std::chrono::milliseconds time) override {
    if (on_sleep) on_sleep(time);
    Advance(time);
  }
  std::function<void(std::chrono::milliseconds)> on_sleep;
  void Advance(std::chrono::milliseconds time) { now_ += time; }

 private:
  TimePoint now_{};
};

}  // namespace parrotly::testing

#pragma once

#include <chrono>

#include "console/clock.h"

namespace parrotly::testing {

// A clock that moves only when the test moves it.
class TestClock : public Clock {
 public:
  TimePoint Now() override { return now_; }
  void Advance(std::chrono::milliseconds time) { now_ += time; }

 private:
  TimePoint now_{};
};

}  // namespace parrotly::testing

#pragma once

#include <chrono>

#include "console/clock.h"

namespace parrotly::testing {

// A clock that moves only when the test moves it.
class TestClock : public Clock {
 public:
  TimePoint Now() override { return now_; }
  // A sleep passes at once, and the time with it.
  void Sleep(std::chrono::milliseconds time) override { Advance(time); }
  void Advance(std::chrono::milliseconds time) { now_ += time; }

 private:
  TimePoint now_{};
};

}  // namespace parrotly::testing

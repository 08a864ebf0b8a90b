// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <thread>

namespace parrotly {

// The time the keyboards measure their waits by, and the closing pause
// sleeps on. A real run is on the steady clock; a test moves a clock of its
// own forward instead of sleeping.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  virtual void Sleep(std::chrono::milliseconds time) = 0;
};

class SteadyClock : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
};

}  // namespace parrotly

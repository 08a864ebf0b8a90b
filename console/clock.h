#pragma once

#include <chrono>

namespace parrotly {

// The time a keyboard measures its waits by. The back ends run on the
// steady clock; a test moves a clock of its own forward instead of sleeping.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
};

class SteadyClock : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace parrotly

// The clock every wait counts on. The real one is the system's steady clock;
// tests use the simulated receiver's virtual clock, so a 10 s time-out costs
// no real time and durations can be asserted to the microsecond.
#pragma once

#include <chrono>

namespace vk {

// A moment on a link clock: microseconds since the clock's own start.
using LinkTime = std::chrono::microseconds;

class LinkClock {
 public:
  virtual ~LinkClock() = default;
  virtual LinkTime Now() const = 0;
};

class SteadyClock final : public LinkClock {
 public:
  LinkTime Now() const override {
    return std::chrono::duration_cast<LinkTime>(std::chrono::steady_clock::now() - start_);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vk

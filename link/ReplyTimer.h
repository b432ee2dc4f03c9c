// The one-shot reply timer: an interval and, once armed, the deadline the
// next waits run against. Nothing ticks by itself: a wait that reaches the
// deadline before its bytes expires the timer, so each arming yields at most
// one time-out.
#pragma once

#include <chrono>

#include "link/Intervals.h"
#include "link/LinkClock.h"

namespace vk {

class ReplyTimer {
 public:
  explicit ReplyTimer(const LinkClock& clock) : clock_(clock) {}

  // The interval is window-wide: whoever sets it last decides every later wait.
  void SetInterval(std::chrono::milliseconds interval) { interval_ = interval; }
  std::chrono::milliseconds Interval() const { return interval_; }

  // Arming starts a fresh countdown from now.
  void Arm() {
    deadline_ = clock_.Now() + interval_;
    armed_ = true;
  }
  void Disarm() { armed_ = false; }
  bool IsArmed() const { return armed_; }
  LinkTime Deadline() const { return deadline_; }
  // A wait ran into the deadline: the timer is off, and counts the time-out.
  void Expire() {
    armed_ = false;
    ++time_outs_;
  }
  int TimeOuts() const { return time_outs_; }

  // The exchange records measure their duration on this clock.
  LinkTime Now() const { return clock_.Now(); }

 private:
  const LinkClock& clock_;
  std::chrono::milliseconds interval_ = kStartUpInterval;
  LinkTime deadline_{0};
  bool armed_ = false;
  int time_outs_ = 0;
};

}  // namespace vk

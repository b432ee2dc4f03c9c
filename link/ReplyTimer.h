// The one-shot reply timer and the "process pending events" call that every
// wait repeats. The real ones are a QTimer and the Qt event loop; tests use a
// virtual clock so that a 10 s time-out costs no real time.
#pragma once

#include <chrono>

namespace vk {

class ReplyTimer {
 public:
  virtual ~ReplyTimer() = default;

  // The interval is window-wide: whoever sets it last decides every later wait.
  virtual void SetInterval(std::chrono::milliseconds interval) = 0;
  virtual std::chrono::milliseconds Interval() const = 0;

  // Arming starts a fresh countdown. The tick turns the timer off again, so
  // each arming yields at most one tick; it is delivered only while events
  // are processed.
  virtual void Arm() = 0;
  virtual void Disarm() = 0;
  virtual bool IsArmed() const = 0;

  // The clock the timer counts on, from an arbitrary start: the exchange
  // records measure their duration on it, so on a virtual clock they are exact.
  virtual std::chrono::microseconds Now() const = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // One pass of a wait loop: handle what is pending (timer tick, received
  // bytes, clicks, repaints). The real pump sleeps until at least one event
  // arrives, so a wait never spins a CPU core.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace vk

// The reply timer over a single-shot QTimer: its tick comes through the Qt
// event loop, so a wait sees it only in a pass that pumps events.
#pragma once

#include <QTimer>
#include <chrono>

#include "link/Intervals.h"
#include "link/ReplyTimer.h"

namespace vk {

class QtReplyTimer : public ReplyTimer {
 public:
  QtReplyTimer();

  void SetInterval(std::chrono::milliseconds interval) override;
  std::chrono::milliseconds Interval() const override { return interval_; }
  void Arm() override { timer_.start(interval_); }
  void Disarm() override { timer_.stop(); }
  bool IsArmed() const override { return timer_.isActive(); }
  std::chrono::microseconds Now() const override;

 private:
  QTimer timer_;
  std::chrono::milliseconds interval_ = kStartUpInterval;
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
};

}  // namespace vk

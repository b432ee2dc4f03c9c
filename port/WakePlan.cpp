#include "port/WakePlan.h"

#include <algorithm>

#include "port/LineTime.h"

namespace vk {
namespace {

// Bytes beyond what the line could carry during the probe before it counts as
// outrunning: a sender that fell behind sends what is overdue at once, and 64
// bytes are 11 ms at 57600 bit/s.
constexpr int kOutrunMargin = 64;

}  // namespace

std::optional<std::chrono::microseconds> WakePlan::NextSleep(int count, int arrived,
                                                             LineSpeed speed,
                                                             Clock::time_point now) {
  const long long missing = static_cast<long long>(count) - arrived;
  // The last few bytes, a line silent since the last timed sleep, or one that
  // outran its speed: the system wakes the wait at each arrival.
  if (missing <= kLastFew || arrived == arrived_at_sleep_ || waits_left_awake_ > 0)
    return std::nullopt;
  std::chrono::microseconds sleep =
      std::min<std::chrono::microseconds>(LineTime(missing - kLastFew, speed), kLongestSleep);
  probing_ = !probed_ && sleep > kProbe;
  if (probing_) sleep = kProbe;
  probed_ = true;
  arrived_at_sleep_ = arrived;
  slept_at_ = now;
  return sleep;
}

void WakePlan::Woke(int arrived, LineSpeed speed, Clock::time_point now) {
  if (probing_ && OutranTheLine(arrived, speed, now)) waits_left_awake_ = kWaitsLeftAwake;
  probing_ = false;
}

void WakePlan::EndWait() {
  arrived_at_sleep_ = -1;
  probed_ = false;
  probing_ = false;
  if (waits_left_awake_ > 0) --waits_left_awake_;
}

void WakePlan::Reset() {
  EndWait();
  waits_left_awake_ = 0;
}

bool WakePlan::OutranTheLine(int arrived, LineSpeed speed, Clock::time_point now) const {
  const auto slept = std::chrono::duration_cast<std::chrono::microseconds>(now - slept_at_);
  const long long possible = slept.count() * BitsPerSecond(speed) / (kBitsPerByte * 1'000'000);
  return arrived - arrived_at_sleep_ > possible + kOutrunMargin;
}

}  // namespace vk

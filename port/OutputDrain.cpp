#include "port/OutputDrain.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace vk {
namespace {

constexpr std::int64_t kBitsPerByte = 10;

// The driver's output queue of `handle`; 0 when it cannot tell (a
// pseudo-terminal always says 0).
int DriverQueue(qintptr handle) {
#ifdef __linux__
  int queued = 0;
  if (handle >= 0 && ::ioctl(static_cast<int>(handle), TIOCOUTQ, &queued) == 0) return queued;
#else
  (void)handle;
#endif
  return 0;
}

}  // namespace

std::chrono::microseconds WireTime(std::size_t bytes, qint32 speed) {
  if (speed <= 0) return {};
  return std::chrono::microseconds{static_cast<std::int64_t>(bytes) * kBitsPerByte * 1'000'000 /
                                   speed};
}

void OutputDrain::Handed(std::size_t bytes, qint32 speed) {
  const Clock::time_point start = std::max(Clock::now(), line_free_at_);
  line_free_at_ = start + WireTime(bytes, speed);
  unheard_ += bytes;
}

void OutputDrain::Heard(std::size_t bytes) {
  if (unheard_ == 0) return;
  unheard_ -= std::min(bytes, unheard_);
  if (unheard_ == 0) line_free_at_ = std::min(line_free_at_, Clock::now() - kAdapterSlack);
}

void OutputDrain::Wait(qintptr handle) {
  const Clock::time_point give_up = Clock::now() + kLongestDrain;
  // The driver's queue shrinks at the line speed; look again after a few
  // milliseconds rather than blocking in tcdrain, which has no limit.
  while (DriverQueue(handle) > 0 && Clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds{2});
  const Clock::time_point left = line_free_at_ + kAdapterSlack;
  if (Clock::now() < left) std::this_thread::sleep_until(std::min(left, give_up));
}

}  // namespace vk

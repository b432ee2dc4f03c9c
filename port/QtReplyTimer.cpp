#include "port/QtReplyTimer.h"

#include <algorithm>
#include <limits>

namespace vk {

QtReplyTimer::QtReplyTimer() {
  timer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % late; a 10 s erase wait would run half
  // a second over.
  timer_.setTimerType(Qt::PreciseTimer);
}

void QtReplyTimer::SetInterval(std::chrono::milliseconds interval) {
  // QTimer holds an int of milliseconds; a negative interval means "now".
  interval_ = std::clamp(interval, std::chrono::milliseconds{0},
                         std::chrono::milliseconds{std::numeric_limits<int>::max()});
}

std::chrono::microseconds QtReplyTimer::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               created_);
}

}  // namespace vk

/*
 * Turns a time limit into a ppoll timeout on one descriptor and maps what ppoll reports to quiet,
 * readable or hung up.
 */
#include "port/LineWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace vk {

LineEvent AwaitDescriptor(int descriptor, std::chrono::microseconds limit, bool wake_on_bytes) {
  // A negative limit becomes zero, so ppoll only looks and returns; 1.5 s splits into 1 s and
  // 500000000 ns.
  limit = std::max(limit, std::chrono::microseconds{0});
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(limit - seconds);
  const timespec timeout{static_cast<time_t>(seconds.count()),
                         static_cast<long>(nanoseconds.count())};
  pollfd watched{descriptor, static_cast<short>(wake_on_bytes ? POLLIN : 0), 0};
  const int ready = ::ppoll(&watched, 1, &timeout, nullptr);
  // An interrupted sleep reads as a short one: the caller looks again.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return LineEvent::kQuiet;
  if (ready < 0) return LineEvent::kHungUp;
  // Checked before readability, so a device that hangs up with bytes pending reports the hang-up.
  if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return LineEvent::kHungUp;
  return LineEvent::kReadable;
}

}  // namespace vk

#include "port/WakeThreshold.h"

#include <algorithm>

#ifndef _WIN32
#include <termios.h>
#endif

namespace vk {

void WakeThreshold::Set(int descriptor, int count) {
  const int minimum = count <= 0 ? 0 : std::min(count, kLargest);
  if (minimum == minimum_ || descriptor < 0) return;
#ifndef _WIN32
  termios settings{};
  if (::tcgetattr(descriptor, &settings) != 0) return;
  // Without a read time-out the driver reports the terminal readable only
  // once the minimum read count of bytes waits; reads that do not block
  // still return whatever is there.
  settings.c_cc[VTIME] = 0;
  settings.c_cc[VMIN] = static_cast<cc_t>(minimum);
  if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) return;
#endif
  minimum_ = minimum;
}

}  // namespace vk

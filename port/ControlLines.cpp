#include "port/ControlLines.h"

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace vk {

int KeepControlLinesOnClose(const std::string& device) {
#ifndef _WIN32
  // Non-blocking, so a line without carrier does not hold the open.
  const int descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno;
  termios settings{};
  if (::tcgetattr(descriptor, &settings) == 0 && (settings.c_cflag & HUPCL) != 0) {
    settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    ::tcsetattr(descriptor, TCSANOW, &settings);
  }
  ::close(descriptor);
#else
  (void)device;
#endif
  return 0;
}

}  // namespace vk

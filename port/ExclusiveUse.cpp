#include "port/ExclusiveUse.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vk {

LineError SystemError(int number) { return LineError{number, std::strerror(number)}; }

ExclusiveUse::ExclusiveUse(const std::string& device, LineError& error) {
  // Non-blocking, so a line without carrier does not hold the open.
  descriptor_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor_ < 0) {
    error = SystemError(errno);
    return;
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    error = SystemError(errno == EWOULDBLOCK ? EBUSY : errno);
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

ExclusiveUse::~ExclusiveUse() {
  if (descriptor_ < 0) return;
  // The exclusive mark belongs to the terminal, not to a descriptor: it would
  // outlast this close while anyone else (the simulated receiver) keeps the
  // terminal open, and refuse this tool's next open.
  if (sealed_) ::ioctl(descriptor_, TIOCNXCL);
  ::close(descriptor_);
}

bool ExclusiveUse::Seal(LineError& error) {
  if (::ioctl(descriptor_, TIOCEXCL) != 0) {
    error = SystemError(errno);
    return false;
  }
  sealed_ = true;
  return true;
}

}  // namespace vk

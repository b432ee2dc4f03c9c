/*
 * Decides whether a path is a pseudo-terminal's far end by stat-ing it. On Linux this goes by the
 * character device's major number, elsewhere on Unix by the path prefix, and on Windows it is
 * always false.
 */
#include "port/PseudoTerminal.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#endif
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

namespace vk {
namespace {

#ifdef __linux__
// Device numbers of pseudo-terminal far ends: the Unix 98 ones (/dev/pts/N)
// and the old BSD-style /dev/ttyXY.
constexpr unsigned kFirstUnix98Major = 136;
constexpr unsigned kLastUnix98Major = 143;
constexpr unsigned kBsdSlaveMajor = 3;

bool IsPseudoTerminalDevice(const struct stat& status) {
  const unsigned device_major = major(status.st_rdev);
  return device_major == kBsdSlaveMajor ||
         (device_major >= kFirstUnix98Major && device_major <= kLastUnix98Major);
}
#endif

}  // namespace

bool IsPseudoTerminal(const std::string& device) {
#ifdef _WIN32
  (void)device;
  return false;
#else
  struct stat status {};
  // stat follows links, so a link to /dev/pts/N counts too; a missing path or a file that is not a
  // character device is no pseudo-terminal.
  if (::stat(device.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
#ifdef __linux__
  return IsPseudoTerminalDevice(status);
#else
  return device.rfind("/dev/pts/", 0) == 0 || device.rfind("/dev/ttys", 0) == 0;
#endif
#endif
}

}  // namespace vk

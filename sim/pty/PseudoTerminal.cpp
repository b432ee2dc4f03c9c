/*
 * Opens a pseudo-terminal pair and keeps descriptors on both the master and the terminal side. It
 * sets the terminal side raw at 38400 until the tool changes it. Read and Write use the master
 * without blocking. LineSpeed reads back the speed the tool set. Unread counts bytes waiting on
 * the terminal side, and Close releases both descriptors.
 */
#include "sim/pty/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vk::sim {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Only these five speeds map to numbers; any other speed constant gives 0.
int SpeedValue(speed_t speed) {
  switch (speed) {
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  // O_NONBLOCK lets Read and Write return at once instead of waiting for the tool.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) Fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) Fail("unlockpt");
  terminal_path_ = ::ptsname(master_);
  terminal_ = ::open(terminal_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (terminal_ < 0) Fail("open " + terminal_path_);
  termios settings{};
  if (::tcgetattr(terminal_, &settings) != 0) Fail("tcgetattr");
  ::cfmakeraw(&settings);
  ::cfsetspeed(&settings, B38400);
  if (::tcsetattr(terminal_, TCSANOW, &settings) != 0) Fail("tcsetattr");
}

PseudoTerminal::~PseudoTerminal() { Close(); }

int PseudoTerminal::LineSpeed() const {
  termios settings{};
  if (master_ < 0 || ::tcgetattr(master_, &settings) != 0) return 0;
  return SpeedValue(::cfgetospeed(&settings));
}

Bytes PseudoTerminal::Read() {
  Bytes bytes;
  std::uint8_t chunk[4096];
  while (master_ >= 0) {
    const ssize_t count = ::read(master_, chunk, sizeof chunk);
    // Stops at end of file or at an error such as EAGAIN once nothing more is waiting.
    if (count <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  return bytes;
}

std::size_t PseudoTerminal::Write(std::span<const std::uint8_t> bytes) {
  if (master_ < 0 || bytes.empty()) return 0;
  const ssize_t count = ::write(master_, bytes.data(), bytes.size());
  // An error counts as 0 bytes taken, which the caller treats as a full line.
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

int PseudoTerminal::Unread() const {
  int count = 0;
  if (terminal_ < 0 || ::ioctl(terminal_, FIONREAD, &count) != 0) return 0;
  return count;
}

void PseudoTerminal::Close() {
  if (terminal_ >= 0) ::close(terminal_);
  if (master_ >= 0) ::close(master_);
  // Setting both to -1 makes a second Close, including the one from the destructor, do nothing.
  terminal_ = master_ = -1;
}

}  // namespace vk::sim

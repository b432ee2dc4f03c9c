/*
 * Opens a pseudo-terminal as a SerialLine through termios rather than the serial library. Open
 * claims the device through ExclusiveUse, then SetUp makes it raw 8N1 at the chosen speed, seals
 * the claim, steadies the control lines and flushes. Each failing system call goes through Failed,
 * which stores errno in error_ for LastError.
 */
#include "port/PseudoTerminalLine.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "port/ControlLines.h"
#include "port/LineWait.h"

namespace vk {
namespace {

// A write the far end does not take within this ends as a failure.
constexpr std::chrono::milliseconds kWriteLimit{2000};

constexpr std::array<std::pair<LineSpeed, speed_t>, 3> kSpeedCodes = {{
    {LineSpeed::k9600, B9600},
    {LineSpeed::k38400, B38400},
    {LineSpeed::k57600, B57600},
}};

speed_t SpeedCode(LineSpeed speed) {
  for (const auto& [each, code] : kSpeedCodes)
    if (each == speed) return code;
  // A speed missing from the table falls back to 38400 rather than failing the open.
  return B38400;
}

void MakeRaw8N1(termios& settings) {
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN and VTIME both zero, read returns at once with whatever waits, zero bytes included,
  // so Read never blocks.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
}

}  // namespace

OpenedLine PseudoTerminalLine::Open(const std::string& device, LineSpeed speed) {
  LineError error;
  std::unique_ptr<PseudoTerminalLine> line(new PseudoTerminalLine(device, error));
  // A failed claim reports its reason only through the constructor's `error` argument;
  // line->error_ is still empty here.
  if (!line->claim_.Held()) return {nullptr, error};
  if (!line->SetUp(speed)) return {nullptr, line->error_};
  return {std::move(line), {}};
}

bool PseudoTerminalLine::SetUp(LineSpeed speed) {
  const int descriptor = claim_.Descriptor();
  termios settings{};
  if (::tcgetattr(descriptor, &settings) != 0) return Failed();
  MakeRaw8N1(settings);
  ::cfsetspeed(&settings, SpeedCode(speed));
  if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) return Failed();
  // Sealing and steadying the control lines write their own reason into error_, so no Failed()
  // call follows them.
  if (!claim_.Seal(error_) || !KeepControlLinesSteady(descriptor, error_)) return false;
  // The flush comes last, so bytes queued before the new settings took hold never reach a reply;
  // `|| Failed()` turns a failed flush into false with its errno noted.
  return ::tcflush(descriptor, TCIOFLUSH) == 0 || Failed();
}

bool PseudoTerminalLine::SetSpeed(LineSpeed speed) {
  termios settings{};
  if (::tcgetattr(claim_.Descriptor(), &settings) != 0) return Failed();
  ::cfsetspeed(&settings, SpeedCode(speed));
  return ::tcsetattr(claim_.Descriptor(), TCSANOW, &settings) == 0 || Failed();
}

bool PseudoTerminalLine::Write(std::span<const std::uint8_t> bytes) {
  const auto give_up = std::chrono::steady_clock::now() + kWriteLimit;
  while (!bytes.empty()) {
    const ssize_t written = ::write(claim_.Descriptor(), bytes.data(), bytes.size());
    if (written > 0) {
      // A partial write keeps only the untaken rest and tries again at once.
      bytes = bytes.subspan(static_cast<std::size_t>(written));
      continue;
    }
    // EAGAIN (the far end's buffer is full) and EINTR are no failure: the loop sleeps in poll for
    // room and retries until the two-second limit passes.
    if (written < 0 && errno != EAGAIN && errno != EINTR) return Failed();
    const auto left = give_up - std::chrono::steady_clock::now();
    if (left <= left.zero()) {
      error_ = {0, "the line took no more bytes"};
      return false;
    }
    // The far end reads late: sleep until it has made room.
    pollfd room{claim_.Descriptor(), POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  return true;
}

std::optional<std::size_t> PseudoTerminalLine::Read(std::span<std::uint8_t> into) {
  const ssize_t count = ::read(claim_.Descriptor(), into.data(), into.size());
  if (count >= 0) return static_cast<std::size_t>(count);
  // With nothing waiting, a non-blocking read reports EAGAIN; that counts as zero bytes, not as a
  // failure.
  if (errno == EAGAIN || errno == EINTR) return 0;
  Failed();
  return std::nullopt;
}

std::optional<int> PseudoTerminalLine::InputWaiting() {
  int waiting = 0;
  // A failed FIONREAD gives nullopt rather than a count of zero.
  if (::ioctl(claim_.Descriptor(), FIONREAD, &waiting) != 0) return std::nullopt;
  return waiting;
}

void PseudoTerminalLine::Drain() { ::tcdrain(claim_.Descriptor()); }

LineEvent PseudoTerminalLine::Await(std::chrono::microseconds limit, bool wake_on_bytes) {
  return AwaitDescriptor(claim_.Descriptor(), limit, wake_on_bytes);
}

bool PseudoTerminalLine::Failed() {
  error_ = SystemError(errno);
  return false;
}

}  // namespace vk

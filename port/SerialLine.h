// One open serial line as the port drives it: raw bytes both ways, its speed,
// and a wait on it that sleeps. Serial devices open through the serial
// library; pseudo-terminals (the simulated receiver's line), which the library
// does not open, through the system directly. Either way the line is held for
// exclusive use, 8N1 without flow control, its control lines left as they
// are, nothing waiting. Closing the line is destroying it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "link/LineSpeeds.h"

namespace vk {

// Why opening or using a line failed: the system's error number (0 when the
// failing layer gave none) and the text to show for it.
struct LineError {
  int error_number = 0;
  std::string text;
};

// What ended a wait on the line.
enum class LineEvent {
  kQuiet,     // the time given passed
  kReadable,  // a byte waits (only when the wait asked to wake for bytes)
  kHungUp,    // the device went away or failed
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Applies at once, to bytes still queued too.
  virtual bool SetSpeed(LineSpeed speed) = 0;
  // Hands every byte to the driver and returns before they are on the wire;
  // false when the driver does not take them all.
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  // Takes what waits, at most `into.size()` bytes, without blocking; nullopt
  // when the read failed.
  virtual std::optional<std::size_t> Read(std::span<std::uint8_t> into) = 0;
  // Bytes waiting in the driver; nullopt when the line cannot tell.
  virtual std::optional<int> InputWaiting() = 0;
  // Returns once the driver has sent every byte handed to it.
  virtual void Drain() = 0;
  // Sleeps for `limit` or until the device hangs up; with `wake_on_bytes`,
  // also until a byte waits.
  virtual LineEvent Await(std::chrono::microseconds limit, bool wake_on_bytes) = 0;
  // Why the last operation failed.
  virtual LineError LastError() const = 0;
};

struct OpenedLine {
  std::unique_ptr<SerialLine> line;  // null when the open failed
  LineError error;
};

// Opens `device` (a path) at `speed`.
OpenedLine OpenSerialLine(const std::string& device, LineSpeed speed);

}  // namespace vk

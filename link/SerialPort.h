// The serial port as the link code sees it: one port, raw bytes both ways,
// no notifications. The real one wraps QSerialPort; tests use a port wired to
// the simulated receiver.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/LineSpeeds.h"
#include "link/PortFault.h"

namespace vk {

using Bytes = std::vector<std::uint8_t>;

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // "COMn" or a device path (see LinkSettings); takes effect at the next Open().
  virtual void SetPortName(const std::string& name) = 0;
  virtual std::string PortName() const = 0;

  // Starts at 38400 bit/s; a new speed applies at once, open or closed.
  virtual void SetLineSpeed(LineSpeed speed) = 0;
  virtual LineSpeed Speed() const = 0;

  virtual bool IsOpen() const = 0;
  // False when the port does not exist or is in use (a port failure).
  virtual bool Open() = 0;
  // Discards every byte still waiting. Closing a closed port does nothing.
  virtual void Close() = 0;

  // Queues the bytes and returns before they are on the wire; false when the
  // port refuses them (a port failure).
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;

  // Bytes received and not yet read (InBufferCount).
  virtual int BytesWaiting() const = 0;
  // Every waiting byte in arrival order, removed from the port (Input).
  virtual Bytes ReadAll() = 0;

  // Why the last Open() failed or the open port closed itself; nullopt when
  // the port cannot tell or nothing failed since the last open.
  virtual std::optional<PortFault> LastFault() const { return std::nullopt; }
  // A wait needs `count` bytes waiting before anything changes for it: a port
  // may hold back waking the event loop until then, so bytes that arrive one
  // at a time do not wake the wait one at a time. Meanwhile BytesWaiting()
  // may stay below what has come, but never reaches `count` late. 0 ends the
  // hint, and the count is exact again.
  virtual void WakeAt(int count) { (void)count; }
};

// A port that fails while open (read or resource error, device unplugged)
// closes itself: the waiting code sees IsOpen() turn false and ends the
// exchange as a port failure.

}  // namespace vk

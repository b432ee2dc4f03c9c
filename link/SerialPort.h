// The serial port as the link code sees it: one numbered port, raw bytes both
// ways, no notifications. The real one wraps QSerialPort; tests use a port
// wired to the simulated receiver.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/PortFault.h"

namespace vk {

using Bytes = std::vector<std::uint8_t>;

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Port number 1..16 ("COM1".."COM16"); takes effect at the next Open().
  virtual void SetPortNumber(int number) = 0;
  virtual int PortNumber() const = 0;

  // Line settings text: "9600,n,8,1", "38400,n,8,1" or "57600,n,8,1".
  // Starts as "38400,n,8,1"; a new setting applies at once, open or closed.
  virtual void SetSettings(const std::string& settings) = 0;
  virtual std::string Settings() const = 0;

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
};

// A port that fails while open (read or resource error, device unplugged)
// closes itself: the waiting code sees IsOpen() turn false and ends the
// exchange as a port failure.

}  // namespace vk

// The serial port as the link code sees it: one port, raw bytes both ways,
// and one wait that blocks until enough bytes have come or a deadline has
// passed. The real one is in port/; tests use a port wired to the simulated
// receiver on its virtual clock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/LineSpeeds.h"
#include "link/LinkClock.h"
#include "link/PortFault.h"

namespace vk {

using Bytes = std::vector<std::uint8_t>;

// How a wait ended.
enum class WaitEnd {
  kReached,     // the awaited count of bytes waits at the port
  kTimedOut,    // the deadline passed first
  kPortFailed,  // the port failed and closed itself
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // "COMn" or a device path (see LinkSettings); takes effect at the next Open().
  virtual void SetPortName(const std::string& name) = 0;
  virtual std::string PortName() const = 0;

  // A run starts. The real port then resolves its name to a device at the
  // next Open() and keeps that device for the run: every later Open() opens
  // the same device or fails as a vanished port, even when the name has come
  // to lead elsewhere. Without it, the first Open() resolves.
  virtual void BeginRun() {}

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
  // Blocks until `count` bytes wait, the port fails, or `deadline` (on the
  // link's clock) has passed, and spends no CPU meanwhile. Bytes that arrive
  // with the deadline still count.
  virtual WaitEnd WaitForBytes(int count, LinkTime deadline) = 0;
};

// A port that fails while open (read or resource error, device unplugged)
// closes itself: the waiting code sees IsOpen() turn false and ends the
// exchange as a port failure.

}  // namespace vk

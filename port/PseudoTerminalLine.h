// A pseudo-terminal as a serial line: the simulated receiver's. The serial
// library does not open one (it knows only devices the kernel lists as serial
// ports, and asks for modem lines a pseudo-terminal does not have), so this
// line sets it up through the system, the way the library sets up a device:
// raw, 8N1, no flow control, the control lines kept at close.
#pragma once

#include <string>

#include "port/ExclusiveUse.h"
#include "port/SerialLine.h"

namespace vk {

class PseudoTerminalLine final : public SerialLine {
 public:
  static OpenedLine Open(const std::string& device, LineSpeed speed);

  bool SetSpeed(LineSpeed speed) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  std::optional<std::size_t> Read(std::span<std::uint8_t> into) override;
  std::optional<int> InputWaiting() override;
  void Drain() override;
  LineEvent Await(std::chrono::microseconds limit, bool wake_on_bytes) override;
  LineError LastError() const override { return error_; }

 private:
  PseudoTerminalLine(const std::string& device, LineError& error) : claim_(device, error) {}
  bool SetUp(LineSpeed speed);
  bool Failed();  // notes the system's error; false

  ExclusiveUse claim_;  // its descriptor carries the bytes too
  LineError error_;
};

}  // namespace vk

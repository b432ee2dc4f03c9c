// A serial device as a line, through libserialport: opened, set to 8N1
// without flow control at the line speed, written, read, drained and flushed
// by the library; the exclusive use and the control lines at close are ours,
// on the library's descriptor.
#pragma once

#include <string>

#include "port/ExclusiveUse.h"
#include "port/SerialLine.h"

struct sp_port;

namespace vk {

class LibSerialLine final : public SerialLine {
 public:
  static OpenedLine Open(const std::string& device, LineSpeed speed);
  ~LibSerialLine() override;

  bool SetSpeed(LineSpeed speed) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  std::optional<std::size_t> Read(std::span<std::uint8_t> into) override;
  std::optional<int> InputWaiting() override;
  void Drain() override;
  LineEvent Await(std::chrono::microseconds limit, bool wake_on_bytes) override;
  LineError LastError() const override { return error_; }

 private:
  LibSerialLine(const std::string& device, LineError& error) : claim_(device, error) {}
  bool OpenPort(const std::string& device);
  bool Configure(LineSpeed speed);
  bool SetUp(LineSpeed speed);
  int Descriptor() const;
  // Notes why the library call that returned `result` failed; false.
  bool Failed(int result);

  ExclusiveUse claim_;  // taken before the library touches the device
  sp_port* port_ = nullptr;
  bool open_ = false;
  LineError error_;
};

}  // namespace vk

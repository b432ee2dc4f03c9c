// The serial port on Windows behind the link's seam: "COMn" through the
// system's serial API, opened without sharing (so no other program can use it
// meanwhile), 8N1 with DTR and RTS steady. A wait is one blocking read with a
// total time-out of the time left, for exactly the bytes still missing, so it
// spends no CPU. One port serves one thread.
#pragma once

#include <optional>
#include <string>

#include "link/LinkClock.h"
#include "link/PortFault.h"
#include "link/SerialPort.h"

namespace vk {

class WindowsPort final : public SerialPort {
 public:
  WindowsPort() = default;
  ~WindowsPort() override;
  WindowsPort(const WindowsPort&) = delete;
  WindowsPort& operator=(const WindowsPort&) = delete;

  // A new name also starts a new run.
  void SetPortName(const std::string& name) override;
  std::string PortName() const override { return name_; }
  void BeginRun() override { run_device_.reset(); }

  void SetLineSpeed(LineSpeed speed) override;
  LineSpeed Speed() const override { return speed_; }

  bool IsOpen() const override { return handle_ != nullptr; }
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override;
  Bytes ReadAll() override;
  WaitEnd WaitForBytes(int count, LinkTime deadline) override;
  // Kept after the close, until the next Open().
  std::optional<PortFault> LastFault() const override { return last_fault_; }

  const LinkClock& Clock() const { return clock_; }
  // The system device behind the port at the last Open() ("\Device\Serial0").
  const std::string& Device() const { return device_; }

 private:
  bool OpenHandle();
  bool ApplyLineSettings();
  bool SetReadTimeout(LinkTime left);
  std::optional<int> DriverQueue() const;
  bool ReadFromDriver(int count);
  void CloseHandle();
  void FailOpen(PortFaultKind kind, unsigned long code);
  void FailWhileOpen(unsigned long code);

  SteadyClock clock_;
  std::string name_ = "COM1";
  LineSpeed speed_ = kStartUpSpeed;
  void* handle_ = nullptr;              // the open port's HANDLE
  std::optional<int> read_timeout_ms_;  // what the open port's reads wait at most
  Bytes received_;                      // read from the driver, not yet by the link
  std::string device_;
  // The system device the run's first opening reached; a later opening
  // that finds another one behind the name fails as a vanished port.
  std::optional<std::string> run_device_;
  std::optional<PortFault> last_fault_;
};

}  // namespace vk

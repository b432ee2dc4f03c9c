// The serial port of the real platform behind the link's seam: a serial line
// through libserialport (or through the system for a pseudo-terminal), held
// for exclusive use while open. Every call runs on the calling thread, and a
// wait sleeps there until its bytes, a failure or its deadline. One port
// serves one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "link/LinkClock.h"
#include "link/PortFault.h"
#include "link/SerialPort.h"
#include "port/DeviceIdentity.h"
#include "port/OutputDrain.h"
#include "port/PortNames.h"
#include "port/SerialLine.h"
#include "port/WakePlan.h"

namespace vk {

class SystemPort final : public SerialPort {
 public:
  // Received bytes the port holds at most; beyond it the driver keeps them
  // (and a flood is throttled there) until a read makes room. The largest
  // reply awaited in one piece is a loader packet's echo and answer, 1036 bytes.
  static constexpr std::size_t kReadBufferBytes = 4096;

  SystemPort() = default;
  ~SystemPort() override;
  SystemPort(const SystemPort&) = delete;
  SystemPort& operator=(const SystemPort&) = delete;

  // A new name also starts a new run: its device is resolved at the next Open().
  void SetPortName(const std::string& name) override;
  std::string PortName() const override { return name_; }
  void BeginRun() override { run_device_.reset(); }

  void SetLineSpeed(LineSpeed speed) override;
  LineSpeed Speed() const override { return speed_; }

  bool IsOpen() const override { return line_ != nullptr; }
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override;
  Bytes ReadAll() override;
  WaitEnd WaitForBytes(int count, LinkTime deadline) override;
  // Why the last Open() failed or the open port failed; kept after the
  // close, until the next Open().
  std::optional<PortFault> LastFault() const override { return last_fault_; }

  // The clock the deadlines of WaitForBytes count on.
  const LinkClock& Clock() const { return clock_; }
  // The device of the last Open() attempt, for the status texts.
  const std::string& Device() const { return device_; }

 private:
  // The device a run talks to, fixed at its first opening.
  struct RunDevice {
    DeviceIdentity identity;
    PortTarget target;
  };

  bool OpenFirstDevice();
  bool ReopenRunsDevice();
  bool OpenLine(const std::string& device);
  WaitEnd AwaitCount(int count, LinkTime deadline);
  void SleepOnLine(int count, int waiting, LinkTime left);
  std::optional<std::size_t> TakeArrived(std::size_t bound);
  void FailAfterHangUp();
  void FailWhileOpen(const std::string& system_text);
  std::string MenuName() const;

  SteadyClock clock_;
  std::string name_ = "COM1";
  LineSpeed speed_ = kStartUpSpeed;
  std::unique_ptr<SerialLine> line_;
  LineSpeed line_speed_ = kStartUpSpeed;  // what the open line is set to
  Bytes received_;                        // taken from the driver, not yet read
  WakePlan wake_plan_;
  OutputDrain drain_;
  std::string device_;
  PortTarget target_;
  std::optional<RunDevice> run_device_;
  std::optional<PortFault> last_fault_;
};

}  // namespace vk

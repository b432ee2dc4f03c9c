// The window's port keeps the first fault of a run: a device that went away
// while programming is why the run failed, not the missing device that the
// next opening meets; and a fault of a former run is not this run's.
#include <gtest/gtest.h>

#include "engine/ClosableSeams.h"

namespace vk {
namespace {

// A port that fails as told and keeps its last fault until its next opening,
// as the real one does.
class FailingPort final : public SerialPort {
 public:
  std::optional<PortFault> next_open_fault;

  void Vanish() {
    open_ = false;
    last_ = Fault(PortFaultKind::Vanished);
  }
  static PortFault Fault(PortFaultKind kind) {
    PortFault fault;
    fault.kind = kind;
    fault.port = "COM1";
    return fault;
  }

  void SetPortName(const std::string&) override {}
  std::string PortName() const override { return "COM1"; }
  void SetLineSpeed(LineSpeed) override {}
  LineSpeed Speed() const override { return LineSpeed::k9600; }
  bool IsOpen() const override { return open_; }
  bool Open() override {
    last_ = next_open_fault;
    open_ = !next_open_fault;
    return open_;
  }
  void Close() override { open_ = false; }
  bool Write(std::span<const std::uint8_t>) override { return open_; }
  int BytesWaiting() const override { return 0; }
  Bytes ReadAll() override { return {}; }
  WaitEnd WaitForBytes(int, LinkTime) override {
    return open_ ? WaitEnd::kTimedOut : WaitEnd::kPortFailed;
  }
  std::optional<PortFault> LastFault() const override { return last_; }

 private:
  bool open_ = false;
  std::optional<PortFault> last_;
};

TEST(ClosablePort, KeepsTheFirstFaultOfTheRunOnly) {
  FailingPort device;
  ClosablePort port(device);

  // A former run's device went away; this run opens cleanly.
  ASSERT_TRUE(port.Open());
  device.Vanish();
  port.BeginRun();
  EXPECT_EQ(port.RunFault(), std::nullopt);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.RunFault(), std::nullopt);

  // It goes away under the run; the next opening finds nothing.
  device.Vanish();
  device.next_open_fault = FailingPort::Fault(PortFaultKind::NoSuchDevice);
  EXPECT_FALSE(port.Open());
  ASSERT_TRUE(port.RunFault().has_value());
  EXPECT_EQ(port.RunFault()->kind, PortFaultKind::Vanished);

  // The next run starts afresh and meets the missing device.
  port.BeginRun();
  EXPECT_FALSE(port.Open());
  ASSERT_TRUE(port.RunFault().has_value());
  EXPECT_EQ(port.RunFault()->kind, PortFaultKind::NoSuchDevice);
}

}  // namespace
}  // namespace vk

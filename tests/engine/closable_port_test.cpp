// The window's port keeps the first fault of a run: a device that went away
// while programming is why the run failed, not the missing device that the
// next opening meets; and a fault of a former run is not this run's.
// And a port shut from the window's thread ends the run's wait soon.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
  SteadyClock clock;
  ClosablePort port(device, clock);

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

// A device whose waits really sleep until their deadline, as a silent line's do.
class SilentDevice final : public SerialPort {
 public:
  explicit SilentDevice(const LinkClock& clock) : clock_(clock) {}
  void SetPortName(const std::string&) override {}
  std::string PortName() const override { return "COM1"; }
  void SetLineSpeed(LineSpeed) override {}
  LineSpeed Speed() const override { return LineSpeed::k9600; }
  bool IsOpen() const override { return open_; }
  bool Open() override { return open_ = true; }
  void Close() override {
    open_ = false;
    closed_on = std::this_thread::get_id();
  }
  bool Write(std::span<const std::uint8_t>) override { return open_; }
  int BytesWaiting() const override { return 0; }
  Bytes ReadAll() override { return {}; }
  WaitEnd WaitForBytes(int, LinkTime deadline) override {
    std::this_thread::sleep_for(deadline - clock_.Now());
    return WaitEnd::kTimedOut;
  }

  std::thread::id closed_on;

 private:
  const LinkClock& clock_;
  std::atomic<bool> open_ = false;
};

// The window shuts the port from its own thread while the run's thread waits
// ten seconds for an answer: the wait ends soon after, as a port failure, and
// the port is closed on the run's thread.
TEST(ClosablePort, ShutFromAnotherThreadEndsALongWaitSoon) {
  using namespace std::chrono_literals;
  SteadyClock clock;
  SilentDevice device(clock);
  ClosablePort port(device, clock);
  ASSERT_TRUE(port.Open());

  WaitEnd end = WaitEnd::kReached;
  LinkTime waited{0};
  std::thread::id run_thread;
  std::thread run([&] {
    run_thread = std::this_thread::get_id();
    const LinkTime started = clock.Now();
    end = port.WaitForBytes(4, started + 10s);
    waited = clock.Now() - started;
  });
  std::this_thread::sleep_for(20ms);
  port.Shut();
  run.join();

  EXPECT_EQ(end, WaitEnd::kPortFailed);
  EXPECT_LT(waited, 1s);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.closed_on, run_thread);
  EXPECT_FALSE(port.Open()) << "a shut port stays shut";
}

}  // namespace
}  // namespace vk

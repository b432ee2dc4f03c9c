// The real port over pseudo-terminals whose far end the test holds: waits
// against deadlines that sleep, bytes both ways, opening and closing, a
// vanished far end, the drain before a speed change, and a run that keeps
// its device.
#include <gtest/gtest.h>

#include <termios.h>

#include <functional>
#include <future>
#include <limits>
#include <numeric>
#include <thread>
#include <utility>

#include "link/LinkSettings.h"
#include "port/LineTime.h"
#include "port/SystemPort.h"
#include "sim/pty/PseudoTerminal.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;

constexpr int kPort = 5;

// The port on COM5, linked to a pseudo-terminal whose far end the test holds.
class SystemPortTest : public ::testing::Test {
 protected:
  SystemPortTest() {
    config_.LinkPort(kPort, line_.TerminalPath());
    port_.SetPortName(MenuPortName(kPort));
  }

  void FarEndSends(const Bytes& bytes) { ASSERT_EQ(line_.Write(bytes), bytes.size()); }

  // Everything the far end receives until `count` bytes have come.
  Bytes FarEndReceives(std::size_t count) {
    Bytes received;
    PumpUntil([&] {
      const Bytes more = line_.Read();
      received.insert(received.end(), more.begin(), more.end());
      return received.size() >= count;
    });
    return received;
  }

  bool PortReceives(int count) {
    return port_.WaitForBytes(count, port_.Clock().Now() + 3s) == WaitEnd::kReached;
  }

  void RelinkPort(const std::string& device) {
    std::filesystem::remove(config_.Root() / "vk-n52" / "ports" / MenuPortName(kPort));
    config_.LinkPort(kPort, device);
  }

  test::ScopedConfigHome config_;
  sim::PseudoTerminal line_;
  SystemPort port_;
};

Bytes EveryByteValue() {
  Bytes bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST_F(SystemPortTest, LineSpeedStartsAt38400AndFollowsOpenOrClosed) {
  EXPECT_EQ(port_.Speed(), LineSpeed::k38400);
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(line_.LineSpeed(), 38400);

  port_.SetLineSpeed(LineSpeed::k57600);  // while open: at once
  EXPECT_EQ(line_.LineSpeed(), 57600);

  port_.Close();
  port_.SetLineSpeed(LineSpeed::k9600);  // while closed: kept for the next open
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(line_.LineSpeed(), 9600);
}

TEST_F(SystemPortTest, DevicePathOpensAsGiven) {
  // No link in the ports folder names it; the path itself is the device.
  port_.SetPortName(line_.TerminalPath());
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(port_.Device(), line_.TerminalPath());
  FarEndSends({'O', 'K'});
  ASSERT_TRUE(PortReceives(2));
  EXPECT_EQ(port_.ReadAll(), (Bytes{'O', 'K'}));

  port_.Close();
  port_.SetPortName(line_.TerminalPath() + "-gone");
  EXPECT_FALSE(port_.Open());
}

// Bytes short of the awaited count do not end the wait, which sleeps until
// its deadline instead of spinning; ending it hands over every byte that
// came, and a count that comes ends the wait with all of it.
TEST_F(SystemPortTest, WaitEndsWithItsCountOrItsDeadlineAndSleepsMeanwhile) {
  ASSERT_TRUE(port_.Open());
  for (std::uint8_t byte : {'a', 'b', 'c'}) FarEndSends({byte});
  const LinkTime started = port_.Clock().Now();
  const test::ThreadUsage before = test::ThreadUsage::Now();
  EXPECT_EQ(port_.WaitForBytes(10, started + 200ms), WaitEnd::kTimedOut);
  const test::ThreadUsage spent = test::ThreadUsage::Now().Since(before);
  EXPECT_GE(port_.Clock().Now() - started, 200ms);
  EXPECT_LT(port_.Clock().Now() - started, 300ms);
  EXPECT_LT(spent.cpu, 20ms) << "a silent line must not keep the wait busy";
  EXPECT_LT(spent.wake_ups, 10);
  EXPECT_EQ(port_.BytesWaiting(), 3);
  EXPECT_EQ(port_.ReadAll(), (Bytes{'a', 'b', 'c'}));

  FarEndSends({'1', '2', '3', '4', '5'});
  EXPECT_EQ(port_.WaitForBytes(4, port_.Clock().Now() + 3s), WaitEnd::kReached);
  EXPECT_EQ(port_.ReadAll(), (Bytes{'1', '2', '3', '4', '5'}));
}

// The byte that completes the count ends the wait as it comes, not at the
// deadline.
TEST_F(SystemPortTest, ALateLastByteEndsTheWaitAsItComes) {
  ASSERT_TRUE(port_.Open());
  port_.SetLineSpeed(LineSpeed::k57600);
  FarEndSends(Bytes(499, 'x'));
  std::future<void> far_end = std::async(std::launch::async, [this] {
    std::this_thread::sleep_for(150ms);
    line_.Write(Bytes{'!'});
  });
  const LinkTime started = port_.Clock().Now();
  EXPECT_EQ(port_.WaitForBytes(500, started + 3s), WaitEnd::kReached);
  EXPECT_LT(port_.Clock().Now() - started, 1s) << "not at the deadline, 3 s away";
  far_end.get();
  EXPECT_EQ(port_.ReadAll().size(), 500u);
}

TEST_F(SystemPortTest, EveryByteValueCrossesUnchangedBothWays) {
  ASSERT_TRUE(port_.Open());
  const Bytes all = EveryByteValue();

  ASSERT_TRUE(port_.Write(all));
  EXPECT_EQ(FarEndReceives(all.size()), all);

  FarEndSends(all);
  ASSERT_TRUE(PortReceives(256));
  EXPECT_EQ(port_.ReadAll(), all);
  EXPECT_EQ(port_.BytesWaiting(), 0);
}

TEST_F(SystemPortTest, PacketHalvesLeaveInOrder) {
  ASSERT_TRUE(port_.Open());
  Bytes packet(1032);
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7);
  const std::span<const std::uint8_t> whole(packet);

  ASSERT_TRUE(port_.Write(whole.first(516)));
  ASSERT_TRUE(port_.Write(whole.subspan(516)));
  EXPECT_EQ(FarEndReceives(packet.size()), packet);
}

TEST_F(SystemPortTest, OpeningAndClosingDiscardWaitingBytes) {
  FarEndSends({'o', 'l', 'd'});  // on the line before the port opened
  ASSERT_TRUE(port_.Open());
  FarEndSends({'n', 'e', 'w'});
  ASSERT_TRUE(PortReceives(3));
  EXPECT_EQ(port_.ReadAll(), (Bytes{'n', 'e', 'w'}));

  FarEndSends({'l', 'e', 'f', 't'});
  ASSERT_TRUE(PortReceives(4));
  port_.Close();
  EXPECT_FALSE(port_.IsOpen());
  ASSERT_TRUE(port_.Open());
  FarEndSends({'!'});
  ASSERT_TRUE(PortReceives(1));
  EXPECT_EQ(port_.ReadAll(), (Bytes{'!'}));
}

TEST_F(SystemPortTest, VanishedFarEndFailsThePortClosed) {
  ASSERT_TRUE(port_.Open());
  line_.Close();

  EXPECT_EQ(port_.WaitForBytes(1, port_.Clock().Now() + 3s), WaitEnd::kPortFailed);
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_FALSE(port_.Write(Bytes{'Q'}));
  EXPECT_EQ(port_.BytesWaiting(), 0);
  ASSERT_TRUE(port_.LastFault().has_value());
  EXPECT_EQ(port_.LastFault()->kind, PortFaultKind::Vanished);
}

// What the far end found when it read late, as a slow line delivers: the
// bytes and the speed the line was set to at that moment.
struct LateRead {
  Bytes bytes;
  int speed = 0;
};

std::future<LateRead> ReadLate(sim::PseudoTerminal& line, std::chrono::milliseconds delay) {
  return std::async(std::launch::async, [&line, delay] {
    std::this_thread::sleep_for(delay);
    const int speed = line.LineSpeed();
    return LateRead{line.Read(), speed};
  });
}

struct DrainCase {
  const char* name;
  std::function<void(SystemPort&)> next_step;

  friend void PrintTo(const DrainCase& row, std::ostream* out) { *out << row.name; }
};

class SystemPortDrainTest : public SystemPortTest,
                            public ::testing::WithParamInterface<DrainCase> {};

// Half a packet at 9600 bit/s is 540 ms on the wire; the far end reads after
// 100 ms, long before the bytes could have left.
TEST_P(SystemPortDrainTest, BytesLeaveAtTheSpeedTheyWereWrittenFor) {
  test::LeaveLineAt(line_.TerminalPath(), 57600);  // as a killed run leaves it
  port_.SetLineSpeed(LineSpeed::k9600);
  ASSERT_TRUE(port_.Open());
  const Bytes half_packet(520, 0x5A);
  std::future<LateRead> far_end = ReadLate(line_, 100ms);

  ASSERT_TRUE(port_.Write(half_packet));
  GetParam().next_step(port_);

  const LateRead read = far_end.get();
  EXPECT_EQ(read.bytes, half_packet);
  EXPECT_EQ(read.speed, 9600);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemPortDrainTest,
                         ::testing::Values(DrainCase{"CloseThenOpenAt57600",
                                                     [](SystemPort& port) {
                                                       port.Close();
                                                       port.SetLineSpeed(LineSpeed::k57600);
                                                       port.Open();
                                                     }},
                                           DrainCase{"SpeedChange",
                                                     [](SystemPort& port) {
                                                       port.SetLineSpeed(LineSpeed::k57600);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputDrainTest, BytesHandedWhileTheLineIsBusyQueueBehindTheOthers) {
  OutputDrain drain;
  const auto before = OutputDrain::Clock::now();
  drain.Handed(512, LineSpeed::k9600);
  drain.Handed(520, LineSpeed::k9600);
  const auto after = OutputDrain::Clock::now();
  const auto both = LineTime(512, LineSpeed::k9600) + LineTime(520, LineSpeed::k9600);
  EXPECT_GE(drain.LineFreeAt(), before + both);
  EXPECT_LE(drain.LineFreeAt(), after + both);
}

TEST(OutputDrainTest, AsManyBytesBackAsWentOutMeanTheLineIsFree) {
  OutputDrain drain;
  drain.Handed(1032, LineSpeed::k9600);
  drain.Heard(1031);  // one byte still unheard: still on its way
  EXPECT_GT(drain.LineFreeAt(), OutputDrain::Clock::now() + 900ms);
  drain.Heard(5);  // the last echo and the answer
  EXPECT_LE(drain.LineFreeAt(), OutputDrain::Clock::now());
}

// The far end sends until the line takes no more while the port waits for
// everything: the wait holds its bound, sleeps, and loses nothing.
TEST_F(SystemPortTest, AFloodIsHeldBackAtTheBoundAndNothingOfItIsLost) {
  ASSERT_TRUE(port_.Open());
  const Bytes chunk(4096, 0xA5);
  std::size_t sent = 0;
  const test::ThreadUsage before = test::ThreadUsage::Now();
  for (int round = 0; round < 8; ++round) {
    for (std::size_t taken = 1; taken > 0; sent += taken) taken = line_.Write(chunk);
    EXPECT_EQ(port_.WaitForBytes(std::numeric_limits<int>::max(), port_.Clock().Now() + 20ms),
              WaitEnd::kTimedOut);
  }
  EXPECT_LT(test::ThreadUsage::Now().Since(before).cpu, 50ms)
      << "a full buffer must not spin the wait";
  EXPECT_GT(sent, SystemPort::kReadBufferBytes);

  std::size_t received = 0;
  PumpUntil([&] {
    received += port_.ReadAll().size();
    return received == sent;
  });
  EXPECT_EQ(received, sent);
}

TEST_F(SystemPortTest, ClosingLeavesTheControlLinesUp) {
  termios settings{};
  ASSERT_EQ(::tcgetattr(line_.Descriptor(), &settings), 0);
  settings.c_cflag |= HUPCL;  // a USB adapter starts so; a pseudo-terminal does not
  ASSERT_EQ(::tcsetattr(line_.Descriptor(), TCSANOW, &settings), 0);

  ASSERT_TRUE(port_.Open());
  port_.Close();
  ASSERT_TRUE(port_.Open());
  port_.Close();

  ASSERT_EQ(::tcgetattr(line_.Descriptor(), &settings), 0);
  EXPECT_EQ(settings.c_cflag & HUPCL, 0u) << "a close with HUPCL drops DTR and RTS";
}

// A run keeps the device it first opened. COM5 is pointed at another line
// between two steps, as a technician preparing the next receiver would: the
// next opening fails as a vanished port and leaves the other line untouched
// (its speed unset); the next run takes it.
TEST_F(SystemPortTest, RunKeepsItsDeviceWhenTheNameIsPointedElsewhere) {
  port_.SetLineSpeed(LineSpeed::k57600);
  ASSERT_TRUE(port_.Open());
  port_.Close();
  sim::PseudoTerminal next_receiver;
  RelinkPort(next_receiver.TerminalPath());

  EXPECT_FALSE(port_.Open());
  ASSERT_TRUE(port_.LastFault().has_value());
  EXPECT_EQ(port_.LastFault()->kind, PortFaultKind::Vanished);
  EXPECT_EQ(port_.LastFault()->device, line_.TerminalPath());
  EXPECT_EQ(next_receiver.LineSpeed(), 38400) << "the other device must not be opened";

  port_.BeginRun();
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(port_.Device(), next_receiver.TerminalPath());
  EXPECT_EQ(next_receiver.LineSpeed(), 57600);
}

// A device gone under the run is the run's device gone, not a port without a
// device; once it is back (plugged in again as a new device), a new run opens it.
TEST_F(SystemPortTest, DeviceGoneBetweenStepsIsTheRunsDeviceVanished) {
  ASSERT_TRUE(port_.Open());
  port_.Close();
  line_.Close();
  EXPECT_FALSE(port_.Open());
  ASSERT_TRUE(port_.LastFault().has_value());
  EXPECT_EQ(port_.LastFault()->kind, PortFaultKind::Vanished);

  sim::PseudoTerminal replugged;
  RelinkPort(replugged.TerminalPath());
  port_.BeginRun();
  ASSERT_TRUE(port_.Open());
  ASSERT_EQ(replugged.Write(Bytes{'O', 'K'}), 2u);
  ASSERT_TRUE(PortReceives(2));
  EXPECT_EQ(port_.ReadAll(), (Bytes{'O', 'K'}));
}

TEST(DeviceIdentityTest, EverySpellingOfOneDeviceIsOneDevice) {
  test::ScopedConfigHome config;
  sim::PseudoTerminal line;
  sim::PseudoTerminal other_line;
  const std::string path = line.TerminalPath();  // "/dev/pts/N"
  const std::string number = path.substr(std::string("/dev/pts/").size());
  config.LinkPort(1, path);
  config.LinkPort(2, config.Root() / "unplugged");

  const std::optional<DeviceIdentity> device = IdentifyPort(path);
  ASSERT_TRUE(device.has_value());
  for (const std::string& name :
       {"/dev/pts//" + number, "/dev/../dev/pts/" + number, std::string("COM1")}) {
    const std::optional<DeviceIdentity> same = IdentifyPort(name);
    ASSERT_TRUE(same.has_value()) << name;
    EXPECT_TRUE(SameDevice(*device, *same)) << name;
  }
  const std::optional<DeviceIdentity> other = IdentifyPort(other_line.TerminalPath());
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(SameDevice(*device, *other));
  EXPECT_EQ(IdentifyPort("COM2"), std::nullopt);  // leads to no device
  EXPECT_EQ(IdentifyPort(path + "-gone"), std::nullopt);
}

// A USB adapter plugged in again is a new node with the same device number:
// with its serial number it is still itself, without one it is not.
TEST(DeviceIdentityTest, AUsbSerialNumberOutlastsTheNode) {
  const DeviceIdentity first{.device_number = 0xBC00,
                             .node_file_system = 5,
                             .node = 700,
                             .usb_serial = "0403:6001 A50285BI"};
  DeviceIdentity replugged = first;
  replugged.node = 731;
  EXPECT_TRUE(SameDevice(first, replugged));

  DeviceIdentity other_adapter = replugged;
  other_adapter.usb_serial = "0403:6001 A9XK2L01";
  EXPECT_FALSE(SameDevice(first, other_adapter));

  DeviceIdentity no_serial = first;
  no_serial.usb_serial.clear();
  DeviceIdentity no_serial_replugged = replugged;
  no_serial_replugged.usb_serial.clear();
  EXPECT_FALSE(SameDevice(no_serial, no_serial_replugged));
  EXPECT_TRUE(SameDevice(no_serial, no_serial));
}

}  // namespace
}  // namespace vk

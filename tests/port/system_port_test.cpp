#include <gtest/gtest.h>

#include <ctime>

#include <termios.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <future>
#include <numeric>
#include <thread>
#include <utility>

#include "link/LinkSettings.h"
#include "port/OutputDrain.h"
#include "port/QtSerialPort.h"
#include "sim/pty/PseudoTerminal.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using test::PumpUntil;

constexpr int kPort = 5;

// QtSerialPort on COM5, linked to a pseudo-terminal whose far end the test holds.
class QtSerialPortTest : public ::testing::Test {
 protected:
  QtSerialPortTest() {
    test::EnsureQtApplication();
    config_.LinkPort(kPort, line_.TerminalPath());
    port_.SetPortName(MenuPortName(kPort));
  }

  // Everything the far end receives until `count` bytes have come.
  void FarEndSends(const Bytes& bytes) { ASSERT_EQ(line_.Write(bytes), bytes.size()); }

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
    return PumpUntil([&] { return port_.BytesWaiting() >= count; });
  }

  test::ScopedConfigHome config_;
  sim::PseudoTerminal line_;
  QtSerialPort port_;
};

// A few passes of the event loop over whatever is pending, without waiting.
void ProcessWhatIsPending() {
  for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

Bytes EveryByteValue() {
  Bytes bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST_F(QtSerialPortTest, LineSpeedStartsAt38400AndFollowsOpenOrClosed) {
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

TEST_F(QtSerialPortTest, DevicePathOpensAsGiven) {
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
TEST_F(QtSerialPortTest, WaitEndsWithItsCountOrItsDeadlineAndSleepsMeanwhile) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(port_.Open());
  for (std::uint8_t byte : {'a', 'b', 'c'}) FarEndSends({byte});
  const LinkTime started = port_.Clock().Now();
  const std::clock_t cpu_before = std::clock();
  EXPECT_EQ(port_.WaitForBytes(10, started + 200ms), WaitEnd::kTimedOut);
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC;
  EXPECT_GE(port_.Clock().Now() - started, 200ms);
  EXPECT_LT(cpu_seconds, 0.05) << "a silent line must not keep the wait busy";
  EXPECT_EQ(port_.BytesWaiting(), 3);
  EXPECT_EQ(port_.ReadAll(), (Bytes{'a', 'b', 'c'}));

  FarEndSends({'1', '2', '3', '4', '5'});
  EXPECT_EQ(port_.WaitForBytes(4, port_.Clock().Now() + 3s), WaitEnd::kReached);
  EXPECT_EQ(port_.ReadAll(), (Bytes{'1', '2', '3', '4', '5'}));
}

TEST_F(QtSerialPortTest, EveryByteValueCrossesUnchangedBothWays) {
  ASSERT_TRUE(port_.Open());
  const Bytes all = EveryByteValue();

  ASSERT_TRUE(port_.Write(all));
  EXPECT_EQ(FarEndReceives(all.size()), all);

  FarEndSends(all);
  ASSERT_TRUE(PortReceives(256));
  EXPECT_EQ(port_.ReadAll(), all);
  EXPECT_EQ(port_.BytesWaiting(), 0);
}

TEST_F(QtSerialPortTest, PacketHalvesLeaveWhileTheEventLoopRuns) {
  ASSERT_TRUE(port_.Open());
  Bytes packet(1032);
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7);
  const std::span<const std::uint8_t> whole(packet);

  ASSERT_TRUE(port_.Write(whole.first(512)));
  ASSERT_TRUE(port_.Write(whole.subspan(512)));
  EXPECT_EQ(FarEndReceives(packet.size()), packet);
}

TEST_F(QtSerialPortTest, OpeningAndClosingDiscardWaitingBytes) {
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

TEST_F(QtSerialPortTest, VanishedFarEndClosesThePort) {
  ASSERT_TRUE(port_.Open());
  line_.Close();

  ASSERT_TRUE(PumpUntil([&] { return !port_.IsOpen(); }));
  EXPECT_FALSE(port_.Write(Bytes{'Q'}));
  EXPECT_EQ(port_.BytesWaiting(), 0);
  // A few more passes: the closed port no longer reports errors or reopens.
  ProcessWhatIsPending();
  EXPECT_FALSE(port_.IsOpen());
}

TEST_F(QtSerialPortTest, ReopensAfterAFailureOnceTheDeviceIsBack) {
  ASSERT_TRUE(port_.Open());
  line_.Close();
  ASSERT_TRUE(PumpUntil([&] { return !port_.IsOpen(); }));

  sim::PseudoTerminal replugged;
  std::filesystem::remove(config_.Root() / "vk-n52" / "ports" / ("COM" + std::to_string(kPort)));
  config_.LinkPort(kPort, replugged.TerminalPath());
  ASSERT_TRUE(port_.Open());
  ASSERT_EQ(replugged.Write(Bytes{'O', 'K'}), 2u);
  ASSERT_TRUE(PortReceives(2));
  // The close queued by the failure must not hit the new connection.
  ProcessWhatIsPending();
  EXPECT_TRUE(port_.IsOpen());
  EXPECT_EQ(port_.ReadAll(), (Bytes{'O', 'K'}));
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
  std::function<void(QtSerialPort&)> next_step;

  friend void PrintTo(const DrainCase& row, std::ostream* out) { *out << row.name; }
};

class QtSerialPortDrainTest : public QtSerialPortTest,
                              public ::testing::WithParamInterface<DrainCase> {};

// Half a packet at 9600 bit/s is 540 ms on the wire; the far end reads after
// 100 ms, long before the bytes could have left.
TEST_P(QtSerialPortDrainTest, BytesLeaveAtTheSpeedTheyWereWrittenFor) {
  test::LeaveLineAt(line_.TerminalPath(), 57600);  // as a killed run leaves it
  port_.SetLineSpeed(LineSpeed::k9600);
  ASSERT_TRUE(port_.Open());
  const Bytes half_packet(520, 0x5A);
  std::future<LateRead> far_end = ReadLate(line_, std::chrono::milliseconds{100});

  ASSERT_TRUE(port_.Write(half_packet));
  GetParam().next_step(port_);

  const LateRead read = far_end.get();
  EXPECT_EQ(read.bytes, half_packet);
  EXPECT_EQ(read.speed, 9600);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtSerialPortDrainTest,
    ::testing::Values(DrainCase{"Close", [](QtSerialPort& port) { port.Close(); }},
                      DrainCase{"SpeedChange",
                                [](QtSerialPort& port) { port.SetLineSpeed(LineSpeed::k57600); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireTimeTest, TenBitsPerByteAtTheLineSpeed) {
  using std::chrono::microseconds;
  EXPECT_EQ(WireTime(520, 9600), microseconds{541666});
  EXPECT_EQ(WireTime(1032, 57600), microseconds{179166});
  EXPECT_EQ(WireTime(0, 38400), microseconds{0});
  EXPECT_EQ(WireTime(10, 0), microseconds{0});  // no speed: nothing to wait for
}

TEST(OutputDrainTest, BytesHandedWhileTheLineIsBusyQueueBehindTheOthers) {
  OutputDrain drain;
  const auto before = OutputDrain::Clock::now();
  drain.Handed(512, 9600);
  drain.Handed(520, 9600);
  const auto after = OutputDrain::Clock::now();
  const auto both = WireTime(512, 9600) + WireTime(520, 9600);
  EXPECT_GE(drain.LineFreeAt(), before + both);
  EXPECT_LE(drain.LineFreeAt(), after + both);
}

TEST(OutputDrainTest, AsManyBytesBackAsWentOutMeanTheLineIsFree) {
  OutputDrain drain;
  drain.Handed(1032, 9600);
  drain.Heard(1031);  // one byte still unheard: still on its way
  EXPECT_GT(drain.LineFreeAt(), OutputDrain::Clock::now() + std::chrono::milliseconds{900});
  drain.Heard(5);  // the last echo and the answer
  EXPECT_LE(drain.LineFreeAt(), OutputDrain::Clock::now());
}

TEST_F(QtSerialPortTest, AFloodIsHeldBackAtTheBoundAndNothingOfItIsLost) {
  ASSERT_TRUE(port_.Open());
  const Bytes chunk(4096, 0xA5);
  std::size_t sent = 0;
  int most_waiting = 0;
  // The far end sends until the line takes no more; the port does not read.
  PumpUntil([&] {
    const std::size_t taken = line_.Write(chunk);
    sent += taken;
    most_waiting = std::max(most_waiting, port_.BytesWaiting());
    return taken == 0 && sent > 0 && port_.BytesWaiting() > 0;
  });
  PumpUntil([] { return false; }, std::chrono::milliseconds{50});
  most_waiting = std::max(most_waiting, port_.BytesWaiting());
  EXPECT_LE(most_waiting, QtSerialPort::kReadBufferBytes);
  EXPECT_GT(sent, static_cast<std::size_t>(QtSerialPort::kReadBufferBytes));

  std::size_t received = 0;
  PumpUntil([&] {
    received += port_.ReadAll().size();
    return received == sent;
  });
  EXPECT_EQ(received, sent);
}

TEST_F(QtSerialPortTest, ClosingLeavesTheControlLinesUp) {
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
  EXPECT_EQ(line_.LineSpeed(), 38400);  // the rest as it was before the open
}

}  // namespace
}  // namespace vk

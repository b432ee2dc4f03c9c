// vk-n52-receiver as a program: its link, its line and its pacing, seen
// through the tool's real serial port.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "link/LinkSettings.h"
#include "port/SystemPort.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

constexpr int kPort = 7;
constexpr std::size_t kFlashSize = 0x80000;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// An "ED" packet: header, letters, 0xFF fill and its sum.
Bytes EndPacket() {
  Bytes packet(1032, 0xFF);
  packet[1] = 0xFE;
  packet[2] = 'E';
  packet[3] = 'D';
  unsigned sum = 0;
  for (std::size_t i = 2; i < 1031; ++i) sum += packet[i];
  packet[1031] = static_cast<std::uint8_t>(sum);
  return packet;
}

class ReceiverProgramTest : public ::testing::Test {
 protected:
  ReceiverProgramTest() {
    test::EnsureQtApplication();
    port_.SetPortName(MenuPortName(kPort));
  }

  std::filesystem::path LinkPath() const {
    return config_.Root() / "vk-n52" / "ports" / ("COM" + std::to_string(kPort));
  }

  // Sends `bytes` and collects until `count` bytes came or `limit` passed.
  Bytes Exchange(const Bytes& bytes, int count, std::chrono::milliseconds limit = 3000ms) {
    EXPECT_TRUE(port_.Write(bytes));
    port_.WaitForBytes(count, port_.Clock().Now() + limit);
    return port_.ReadAll();
  }

  test::ScopedConfigHome config_;
  test::ReceiverProcess receiver_;
  SystemPort port_;
};

TEST_F(ReceiverProgramTest, AnswersIdentificationAtItsSpeedOnly) {
  ASSERT_TRUE(receiver_.Start({"--port", QString::number(kPort)})) << receiver_.Output();
  EXPECT_EQ(std::filesystem::read_symlink(LinkPath()), receiver_.Terminal());
  const Bytes identify = Text("QZ~VK-N52E\r");

  port_.SetLineSpeed(LineSpeed::k57600);
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(Exchange(identify, 17), Concat(identify, Text("\r\nOK\r\n")));

  port_.SetLineSpeed(LineSpeed::k9600);
  EXPECT_TRUE(Exchange(identify, 1, 300ms).empty());
  // The receiver's log reaches this process through the event loop.
  EXPECT_TRUE(test::PumpUntil([&] {
    return receiver_.Output().find("ignored") != std::string::npos;
  })) << receiver_.Output();
}

TEST_F(ReceiverProgramTest, RegionOptionChangesTheIdentificationAnswer) {
  ASSERT_TRUE(receiver_.Start(
      {"--port", QString::number(kPort), "--region", "re", "--speed", "38400", "--unpaced"}));
  ASSERT_TRUE(port_.Open());  // 38400 until told otherwise
  const Bytes identify = Text("QZ~VK-N52E\r");
  EXPECT_EQ(Exchange(identify, 17), Concat(identify, Text("\r\nRE\r\n")));
}

// Only the lower bound of a paced exchange is physics; how much longer a
// loaded machine takes is not, so the unpaced run is only compared with the
// paced ones of the same test.
TEST_F(ReceiverProgramTest, PacesItsBytesAtTheLineSpeedUnlessUnpaced) {
  // 1032 echoed bytes and a 4-byte answer are 10360 bits: 180 ms at 57600.
  const Bytes packet = EndPacket();
  std::chrono::milliseconds fastest_paced = std::chrono::milliseconds::max();
  for (const char* delivery : {"", "--byte-by-byte", "--unpaced"}) {
    SCOPED_TRACE(delivery);
    const bool paced = std::string_view(delivery) != "--unpaced";
    test::ReceiverProcess receiver;
    QStringList arguments = {"--port", QString::number(kPort), "--loader"};
    if (*delivery != '\0') arguments << delivery;
    ASSERT_TRUE(receiver.Start(arguments)) << receiver.Output();
    port_.BeginRun();  // each receiver is a device of its own
    port_.SetLineSpeed(LineSpeed::k57600);
    ASSERT_TRUE(port_.Open());

    const LinkTime started = port_.Clock().Now();
    const Bytes reply = Exchange(packet, 1036);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(port_.Clock().Now() - started);

    EXPECT_EQ(reply, Concat(packet, Text("ED\r\n")));
    if (paced) {
      EXPECT_GE(took, 179ms);
      fastest_paced = std::min(fastest_paced, took);
    } else {
      EXPECT_LT(took, fastest_paced / 2);
    }
    port_.Close();
    EXPECT_EQ(receiver.Stop(), 0);
  }
}

// The receiver echoes a packet one byte at a time at 57600 bit/s, as a UART
// without FIFO delivers it: the wait for the whole reply sleeps through most
// of it instead of waking once per byte.
TEST_F(ReceiverProgramTest, ByteByByteReplyCostsTheWaitingThreadLittle) {
  ASSERT_TRUE(receiver_.Start({"--port", QString::number(kPort), "--loader", "--byte-by-byte"}))
      << receiver_.Output();
  port_.SetLineSpeed(LineSpeed::k57600);
  ASSERT_TRUE(port_.Open());
  const Bytes packet = EndPacket();

  const test::ThreadUsage before = test::ThreadUsage::Now();
  ASSERT_TRUE(port_.Write(packet));
  EXPECT_EQ(port_.WaitForBytes(1036, port_.Clock().Now() + 3s), WaitEnd::kReached);
  const test::ThreadUsage spent = test::ThreadUsage::Now().Since(before);

  EXPECT_EQ(port_.ReadAll(), Concat(packet, Text("ED\r\n")));
  EXPECT_LT(spent.wake_ups, 200) << "1036 bytes must not wake the wait once each";
  EXPECT_LT(spent.cpu, 30ms);
}

TEST_F(ReceiverProgramTest, UnplugClosesTheLineAndTheToolsPort) {
  ASSERT_TRUE(receiver_.Start(
      {"--port", QString::number(kPort), "--loader", "--unpaced", "--unplug-after", "1"}));
  port_.SetLineSpeed(LineSpeed::k57600);
  ASSERT_TRUE(port_.Open());
  const Bytes packet = EndPacket();
  EXPECT_EQ(Exchange(packet, 1036), Concat(packet, Text("ED\r\n")));

  EXPECT_EQ(port_.WaitForBytes(1, port_.Clock().Now() + 3s), WaitEnd::kPortFailed);
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_EQ(receiver_.AwaitExit(3000ms), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(LinkPath())));
  EXPECT_FALSE(port_.Open());
}

TEST_F(ReceiverProgramTest, StopRemovesItsLinkAndWritesTheFlash) {
  const std::filesystem::path flash = config_.Root() / "flash.bin";
  ASSERT_TRUE(receiver_.Start(
      {"--port", QString::number(kPort), "--flash-out", QString::fromStdString(flash.string())}));
  ASSERT_TRUE(std::filesystem::is_symlink(LinkPath()));

  EXPECT_EQ(receiver_.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(LinkPath())));
  EXPECT_EQ(std::filesystem::file_size(flash), kFlashSize);
}

TEST_F(ReceiverProgramTest, LeavesAPortItDidNotLinkAlone) {
  const std::filesystem::path someone_elses = config_.Root() / "real-adapter";
  std::ofstream(someone_elses) << "x";
  config_.LinkPort(kPort, someone_elses);

  EXPECT_FALSE(receiver_.Start({"--port", QString::number(kPort)}));
  EXPECT_NE(receiver_.AwaitExit(3000ms), 0);
  EXPECT_EQ(std::filesystem::read_symlink(LinkPath()), someone_elses);
}

TEST_F(ReceiverProgramTest, ReplacesALinkLeftByAKilledReceiver) {
  config_.LinkPort(kPort, "/dev/pts/987654");

  ASSERT_TRUE(receiver_.Start({"--port", QString::number(kPort)})) << receiver_.Output();
  EXPECT_EQ(std::filesystem::read_symlink(LinkPath()), receiver_.Terminal());
}

}  // namespace
}  // namespace vk

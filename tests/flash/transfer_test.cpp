// TransferPacket's two-piece loader exchange and its frame exchange, on the
// virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "link/ReplyClassifier.h"
#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::Clock;
using sim::ReceiverOptions;
using test::SimulatedRig;

// Turns a string into the byte vector the link uses, so expected answers and raw commands can be
// written as text.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Lists the length of each write the simulated host recorded, in order, so a test can check how a
// packet was split, e.g. {512, 520} for a loader packet.
std::vector<std::size_t> WriteSizes(const sim::InProcessHost& host) {
  std::vector<std::size_t> sizes;
  for (const sim::WireWrite& write : host.Writes()) sizes.push_back(write.bytes.size());
  return sizes;
}

// Lists the byte count that each recorded read waited for, in order.
std::vector<int> ReadCounts(const sim::InProcessHost& host) {
  std::vector<int> counts;
  for (const sim::PortRead& read : host.Reads()) counts.push_back(read.count);
  return counts;
}

// An open port, the "ED" packet in the buffer, 1500 ms on the timer.
struct LoaderTransfer : SimulatedRig {
  explicit LoaderTransfer(ReceiverOptions options = {.start_in_loader = true})
      : SimulatedRig(std::move(options)) {
    // Every test that uses this fixture sends the finishing "ED" packet unless it refills the
    // buffer.
    FillEndPacket(flash.Packet());
    host.Timer().SetInterval(1500ms);
    EXPECT_TRUE(link.EnsurePortOpen());
  }
};

// The 1032-byte packet goes out as 512 + 520. Each half is read back as its echo, and the second
// read also takes the 4-byte answer, so 524 = 520 + 4 and 512 + 524 = 1036.
TEST(TransferPacket, LoaderPacketGoesInTwoPiecesAndComesBackInTwoReads) {
  LoaderTransfer rig;
  EXPECT_EQ(rig.flash.TransferPacket(Outbound::kLoaderPacket), 1036);
  EXPECT_EQ(WriteSizes(rig.host), (std::vector<std::size_t>{512, 520}));
  EXPECT_EQ(ReadCounts(rig.host), (std::vector<int>{512, 524}));
  // Allows 1 µs of slack, so a write logged at the very moment of the first read still counts as
  // coming after it.
  EXPECT_GT(rig.host.Writes()[1].at, rig.host.Reads()[0].at - 1us)
      << "second half after the first read";
  const Bytes& reply = rig.link.ReplyBuffer();
  ASSERT_EQ(reply.size(), 1036u);
  EXPECT_TRUE(std::equal(rig.flash.Packet().begin(), rig.flash.Packet().end(), reply.begin()));
  EXPECT_EQ(Bytes(reply.begin() + 1032, reply.end()), Text("ED\r\n"));
  // A success disarms the timer before the interval runs out, so the tick count stays 0.
  EXPECT_FALSE(rig.host.Timer().IsArmed());
  EXPECT_EQ(rig.host.Ticks(), 0);
  // Loader packets go out at 57600 whatever speed the fixture started with.
  EXPECT_EQ(rig.host.Writes()[0].line_speed, 57600);
}

// On every time-out the return value equals the reply buffer's size. The elapsed time, both
// writes, one tick and the disarmed timer are the same for every row.
TEST(TransferPacket, TimeOutsEndWithWhatWasRead) {
  struct Row {
    const char* name;
    ReceiverOptions receiver;
    int count;
  };
  const Row rows[] = {
      {"silent receiver", {.faults = {.silent = true}}, 0},
      // 511 bytes waiting are never read: the first wait runs to the tick.
      {"one echo byte of the first half lost",
       {.start_in_loader = true, .faults = {.drop = sim::DropByte{100}}},
       0},
      {"answer later than the interval",
       {.start_in_loader = true, .faults = {.late = sim::AnswerLate{1500ms}}},
       512},
      {"receiver still in text mode", {}, 512},
  };
  for (const Row& row : rows) {
    LoaderTransfer rig(row.receiver);
    const Clock start = rig.host.Now();
    EXPECT_EQ(rig.flash.TransferPacket(Outbound::kLoaderPacket), row.count) << row.name;
    EXPECT_EQ(rig.host.Now() - start, 1500ms) << row.name << ": one interval for both halves";
    // The second half is still written after the first wait has failed, even to a silent receiver.
    EXPECT_EQ(WriteSizes(rig.host), (std::vector<std::size_t>{512, 520})) << row.name;
    EXPECT_EQ(rig.link.ReplyBuffer().size(), static_cast<std::size_t>(row.count)) << row.name;
    EXPECT_EQ(rig.host.Ticks(), 1) << row.name;
    EXPECT_FALSE(rig.host.Timer().IsArmed()) << row.name;
  }
}

// The 13 unread bytes are dropped before the exchange. Kept, they would make the reply 1049 bytes
// and push the answer away from offset 1032.
TEST(TransferPacket, BytesLeftWaitingDoNotShiftTheAnswer) {
  LoaderTransfer rig(ReceiverOptions{});
  // An earlier exchange left its whole reply unread.
  rig.link.ApplyLinkSpeed(SpeedSet::kThreeSpeeds);
  rig.host.Port().Write(Text("QZ~FLASH\r"));
  rig.host.Port().WaitForBytes(13, rig.host.Now() + 1s);
  ASSERT_EQ(rig.host.Port().BytesWaiting(), 13);
  EXPECT_EQ(rig.flash.TransferPacket(Outbound::kLoaderPacket), 1036);
  EXPECT_EQ(ClassifyReply(rig.link.ReplyBuffer(), 1032), 2);
}

// The unplug fault turns into a thrown PortFailure instead of a count, and the port is left
// closed.
TEST(TransferPacket, PortFailureIsRaisedToTheProcedure) {
  LoaderTransfer rig({.start_in_loader = true, .faults = {.unplug = sim::Unplug{0}}});
  EXPECT_THROW(rig.flash.TransferPacket(Outbound::kLoaderPacket), PortFailure);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

// A line that answers every write with a flood of noise, more bytes than a
// 16-bit count holds.
class FloodingPort : public SerialPort {
 public:
  // Time never advances on this port, so every wait ends at once on the flood alone.
  void SetPortName(const std::string& name) override { name_ = name; }
  std::string PortName() const override { return name_; }
  void SetLineSpeed(LineSpeed speed) override { speed_ = speed; }
  LineSpeed Speed() const override { return speed_; }
  bool IsOpen() const override { return open_; }
  // Returns the assignment's result, which is always true.
  bool Open() override { return open_ = true; }
  void Close() override {
    open_ = false;
    waiting_ = 0;
  }
  bool Write(std::span<const std::uint8_t>) override {
    // Each write queues 40000 bytes, above 32767, the largest signed 16-bit value.
    waiting_ = 40000;
    return open_;
  }
  int BytesWaiting() const override { return waiting_; }
  // Hands out the whole flood as 'x' bytes and zeroes the count in the same step.
  Bytes ReadAll() override { return Bytes(std::exchange(waiting_, 0), 'x'); }
  WaitEnd WaitForBytes(int count, LinkTime) override {
    return waiting_ >= count ? WaitEnd::kReached : WaitEnd::kTimedOut;
  }

 private:
  std::string name_ = "COM1";
  LineSpeed speed_ = kStartUpSpeed;
  bool open_ = false;
  int waiting_ = 0;
};

// TransferPacket lets CountOverflow escape for loader packets and for frames. The procedures above
// it do not: each returns -1 and leaves the port closed and the timer disarmed.
TEST(TransferPacket, FloodAboveThe16BitCountIsAnError) {
  sim::InProcessHost host;  // only its timer
  FloodingPort port;
  MemoryImage image;
  RadioLink link(port, host.Timer());
  link.SetSpeed(LineSpeed::k38400);
  FlashProgrammer flash(link, image);

  ASSERT_TRUE(link.EnsurePortOpen());
  FillEndPacket(flash.Packet());
  EXPECT_THROW(flash.TransferPacket(Outbound::kLoaderPacket), CountOverflow);
  BuildOkFrame(flash.Frame());
  EXPECT_THROW(flash.TransferPacket(Outbound::kTextFrame), CountOverflow);
  link.ClosePortIfOpen();

  EXPECT_EQ(flash.BootErase(), -1);
  EXPECT_EQ(flash.BootFinish(), -1);
  EXPECT_EQ(flash.SendControlCommand("END", LinkMode::kPrefixedTextRoute), -1);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(host.Timer().IsArmed());
}

// Outbound values outside the handled modes return 0 and never touch the port.
TEST(TransferPacket, OtherModesSendNothing) {
  LoaderTransfer rig;
  EXPECT_EQ(rig.flash.TransferPacket(static_cast<Outbound>(3)), 0);
  EXPECT_EQ(rig.flash.TransferPacket(static_cast<Outbound>(-1)), 0);
  EXPECT_TRUE(rig.host.Writes().empty());
}

// Both frames keep the configured 38400, and the prefixed frame is 3 bytes longer (23 against 20).
// Only the loader packet, split into two writes, switches to 57600, which gives four writes in
// all.
TEST(TransferPacket, FramesKeepTheSpeedWhen57600IsSelected) {
  SimulatedRig rig({.line_speed = 38400});
  ASSERT_TRUE(rig.link.EnsurePortOpen());
  BuildOkFrame(rig.flash.Frame());
  rig.flash.TransferPacket(Outbound::kTextFrame);
  rig.flash.TransferPacket(Outbound::kPrefixedFrame);
  rig.flash.TransferPacket(Outbound::kLoaderPacket);
  ASSERT_EQ(rig.host.Writes().size(), 4u);
  EXPECT_EQ(rig.host.Writes()[0].line_speed, 38400);
  EXPECT_EQ(rig.host.Writes()[0].bytes.size(), 20u);
  EXPECT_EQ(rig.host.Writes()[1].line_speed, 38400);
  EXPECT_EQ(rig.host.Writes()[1].bytes.size(), 23u);
  EXPECT_EQ(rig.host.Writes()[2].line_speed, 57600);
}

}  // namespace
}  // namespace vk

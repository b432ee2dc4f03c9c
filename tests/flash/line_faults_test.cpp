// A whole Start run at 57600 bit/s against a receiver whose line misbehaves
// the way real lines do: a stray or lost byte in a loader reply, a burst of
// noise, a block answered seconds late while later bytes queue behind it, a
// receiver still echoing the packet of a run that was stopped. Each resend
// waits for a quiet line first, so the run ends "Completed." with the flash
// holding the image, never a block programmed over cells not erased.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/UpdateRun.h"
#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::FaultPlan;
using test::SimulatedRig;

// The receiver's bytes before the first program packet's reply: the
// identification reply (17), the reply to "QZ~FLASH" (13) and the erase
// packet's echo and answer (1036).
constexpr long kFirstBlockReply = 17 + 13 + 1036;
constexpr int kFirstBlockPacket = 1;  // packet 0 is the erase packet

constexpr int kBlocks = 4;

void StoreBlocks(MemoryImage& image) {
  for (int block = 0; block < kBlocks; ++block) {
    const int line = MemoryImage::kFirstLine + block * 0x400;
    for (int column = 0; column < MemoryImage::kLineSize; ++column)
      image.Store(line, column, static_cast<std::uint8_t>(block * 16 + column));
  }
}

bool FlashHolds(SimulatedRig& rig) {
  for (int line = MemoryImage::kFirstLine; line < 0xFF00; ++line) {
    if (!rig.image.LineUsed(line)) continue;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      if (rig.host.Model().FlashByte(line * 16 + column) != rig.image.Cell(line, column))
        return false;
    }
  }
  return true;
}

struct FaultRow {
  const char* name;
  FaultPlan faults;
};

const FaultRow kFaultRows[] = {
    {"one stray byte in the middle of a block's echo",
     {.insert = sim::InsertBytes{kFirstBlockReply + 500}}},
    {"one stray byte behind a block's answer",
     {.insert = sim::InsertBytes{kFirstBlockReply + 1035}}},
    {"three noise bytes", {.insert = sim::InsertBytes{kFirstBlockReply + 700, 3}}},
    {"one byte of a block's echo lost", {.drop = sim::DropByte{kFirstBlockReply + 300}}},
    {"a block's answer garbled", {.corrupt = sim::CorruptByte{kFirstBlockReply + 1033}}},
    {"a block answered 3 s late", {.late_packet = sim::LatePacket{kFirstBlockPacket, 3000ms}}},
    {"a block answered 8 s late", {.late_packet = sim::LatePacket{kFirstBlockPacket, 8000ms}}},
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class LineFaultTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(LineFaultTest, StartRunCompletesWithTheImageInTheFlash) {
  SimulatedRig rig({.line_speed = 57600, .faults = GetParam().faults});
  StoreBlocks(rig.image);
  UpdateRun run(rig.link, rig.flash, rig.events);

  EXPECT_EQ(run.StartSequence(), Outcome::kCompleted);
  EXPECT_TRUE(FlashHolds(rig));
  EXPECT_TRUE(rig.host.Model().ProgrammingFaults().empty());
  EXPECT_LT(rig.host.Now(), 60s);
}

INSTANTIATE_TEST_SUITE_P(Faults, LineFaultTest, ::testing::ValuesIn(kFaultRows),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The tool was stopped halfway through a packet; its rerun opens the port
// while the receiver, waiting in its loader, still echoes the rest. Those
// bytes must not pass for an answer to identification: the rerun finds the
// loader and completes.
TEST(LineFaults, RerunWhileTheReceiverStillEchoesAStoppedPacketCompletes) {
  SimulatedRig rig({.line_speed = 57600, .start_in_loader = true});
  StoreBlocks(rig.image);
  rig.SelectSpeed(57600);
  rig.link.ApplyLinkSpeed(SpeedSet::kThreeSpeeds);
  ASSERT_TRUE(rig.link.EnsurePortOpen());
  rig.host.Port().Write(Bytes(700, 0x55));  // the stopped run's last packet, cut
  rig.link.ClosePortIfOpen();

  UpdateRun run(rig.link, rig.flash, rig.events);
  EXPECT_EQ(run.StartSequence(), Outcome::kCompleted);
  EXPECT_TRUE(FlashHolds(rig));
  EXPECT_TRUE(rig.host.Model().ProgrammingFaults().empty());
}

}  // namespace
}  // namespace vk

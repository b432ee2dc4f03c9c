// BootErase, BootProgram and BootFinish against the in-process receiver.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::Clock;
using sim::ReceiverOptions;
using test::SimulatedRig;

constexpr ReceiverOptions kInLoader = {.start_in_loader = true};

void StoreLine(MemoryImage& image, int line, std::uint8_t seed) {
  for (int column = 0; column < 16; ++column) {
    image.Store(line, column, static_cast<std::uint8_t>(seed + column));
  }
}

// The loader packets the tool sent, as "BE", "PG 0x80400", "ED".
std::vector<std::string> PacketsSent(const sim::InProcessHost& host) {
  std::vector<std::string> packets;
  const Bytes wire = host.WrittenBytes();
  for (std::size_t at = 0; at + 1032 <= wire.size(); at += 1032) {
    std::string name{static_cast<char>(wire[at + 2]), static_cast<char>(wire[at + 3])};
    if (name == "PG") {
      char address[16];
      std::snprintf(address, sizeof address, " 0x%X",
                    wire[at + 4] << 16 | wire[at + 5] << 8 | wire[at + 6]);
      name += address;
    }
    packets.push_back(name);
  }
  return packets;
}

Clock Exchange(const SimulatedRig&) {
  // 1032 bytes out, echo one byte behind, then the four-byte answer. The
  // second half leaves one byte time after the 512th echo byte is in.
  const Clock byte = sim::InProcessHost::ByteTime(57600);
  return (512 + 1) * byte + (520 + 4 + 1) * byte;
}

TEST(LoaderRoute, FullUpdateProgramsExactlyTheImage) {
  SimulatedRig rig(kInLoader);
  StoreLine(rig.image, 0x8000, 0x10);
  StoreLine(rig.image, 0x8041, 0x20);
  StoreLine(rig.image, 0xFEFF, 0x30);
  StoreLine(rig.image, 0xFF00, 0x40);  // the top block needs the service code

  const Clock start = rig.host.Now();
  EXPECT_EQ(rig.flash.BootErase(), 4);
  EXPECT_EQ(rig.host.Now() - start, Exchange(rig));
  EXPECT_EQ(rig.host.Timer().Interval(), 10000ms);
  EXPECT_EQ(rig.flash.BootProgram(), 0);
  EXPECT_EQ(rig.host.Timer().Interval(), 1500ms);
  EXPECT_EQ(rig.flash.BootFinish(), 2);
  EXPECT_EQ(rig.host.Timer().Interval(), 1500ms) << "left by the program step";

  EXPECT_EQ(PacketsSent(rig.host),
            (std::vector<std::string>{"BE", "PG 0x80000", "PG 0x80400", "PG 0xFEC00", "ED"}));
  EXPECT_EQ(rig.host.Model().FlashByte(0x80000), 0x10);
  EXPECT_EQ(rig.host.Model().FlashByte(0x8041F), 0x2F);
  EXPECT_EQ(rig.host.Model().FlashByte(0xFEFF0), 0x30);
  EXPECT_EQ(rig.host.Model().FlashByte(0xFF000), 0x00) << "top block neither erased nor written";
  EXPECT_EQ(rig.host.Model().FlashByte(0x90000), 0xFF);
  EXPECT_TRUE(rig.host.Model().ProgrammingFaults().empty());
  EXPECT_FALSE(rig.host.Model().InLoader());
  EXPECT_FALSE(rig.host.Port().IsOpen());
  EXPECT_EQ(rig.host.Opens(), 3) << "each step opens the port once";

  ASSERT_EQ(rig.events.blocks.size(), 508u);
  EXPECT_EQ(rig.events.blocks.front().first_line, 0x8000);
  EXPECT_EQ(rig.events.blocks.back().first_line, 0xFEC0);
  EXPECT_EQ(rig.events.blocks.front().first_line, 0x8000);
  EXPECT_EQ(rig.events.blocks[1].first_line, 0x8040);
  EXPECT_EQ(rig.events.blocks.back().first_line, 0xFEC0);
}

TEST(LoaderRoute, FullImageWithServiceCodeLandsByteForByte) {
  SimulatedRig rig(kInLoader);
  rig.flash.SetServiceCode("KESTREL");
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    for (int column = 0; column < 16; ++column) {
      rig.image.Store(line, column, static_cast<std::uint8_t>((line * 7 + column) % 255));
    }
  }
  ASSERT_EQ(rig.flash.BootErase(), 4);
  ASSERT_EQ(rig.flash.BootProgram(), 0);
  ASSERT_EQ(rig.flash.BootFinish(), 2);
  EXPECT_EQ(PacketsSent(rig.host).size(), 1u + 512u + 1u);
  int differing = 0;
  for (std::uint32_t address = MemoryImage::kFirstAddress; address <= MemoryImage::kLastAddress;
       ++address) {
    const int line = static_cast<int>(address / 16);
    differing += rig.host.Model().FlashByte(address) != rig.image.Cell(line, address % 16);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(rig.host.Model().ProgrammingFaults().empty());
}

TEST(LoaderRoute, ServiceCodeReachesTheTopBlock) {
  SimulatedRig rig(kInLoader);
  rig.flash.SetServiceCode("KESTREL");
  StoreLine(rig.image, 0xFFFF, 0x40);
  EXPECT_EQ(rig.flash.BootErase(), 4);
  EXPECT_EQ(rig.flash.BootProgram(), 0);
  const Bytes wire = rig.host.WrittenBytes();
  EXPECT_EQ(Bytes(wire.begin() + 52, wire.begin() + 56), (Bytes{0x00, 0x0F, 0xFF, 0xFE}));
  EXPECT_EQ(wire[1031], 0xE8);
  EXPECT_EQ(PacketsSent(rig.host), (std::vector<std::string>{"BE", "PG 0xFFC00"}));
  EXPECT_EQ(rig.host.Model().FlashByte(0xFFFF0), 0x40);
  EXPECT_EQ(rig.events.blocks.size(), 512u);
  EXPECT_EQ(rig.events.blocks.back().first_line, 0xFFC0);
}

TEST(LoaderRoute, ServiceCodeIsExactText) {
  for (const char* text : {"kestrel", "KESTREL ", "KESTRE", ""}) {
    SimulatedRig rig(kInLoader);
    rig.flash.SetServiceCode(text);
    StoreLine(rig.image, 0xFF00, 0x40);
    rig.flash.BootErase();
    rig.flash.BootProgram();
    EXPECT_EQ(rig.host.WrittenBytes()[1031], 0xD8) << text;
    EXPECT_EQ(PacketsSent(rig.host), (std::vector<std::string>{"BE"})) << text;
  }
}

TEST(BootErase, OneAttemptWithTheEraseInterval) {
  struct Row {
    const char* name;
    ReceiverOptions receiver;
    int port;
    std::int16_t result;
    std::size_t packets;
    Clock waited;
  };
  const Clock answered = Exchange(SimulatedRig{});
  const Row rows[] = {
      {"answered BE", kInLoader, 1, 4, 1, answered},
      {"silent", {.faults = {.silent = true}}, 1, 1, 1, 10000ms},
      {"refused", {.start_in_loader = true, .faults = {.refusals = {{0, 1}}}}, 1, 1, 1, answered},
      {"answer one byte short",
       {.start_in_loader = true, .faults = {.drop = sim::DropByte{1035}}},
       1,
       1,
       1,
       10000ms},
      {"port does not exist", kInLoader, 4, -1, 0, Clock(0)},
  };
  for (const Row& row : rows) {
    SimulatedRig rig(row.receiver);
    rig.SelectPort(row.port);
    // An interval left by identification must not shorten the erase wait.
    rig.host.Timer().SetInterval(500ms);
    EXPECT_EQ(rig.flash.BootErase(), row.result) << row.name;
    EXPECT_EQ(PacketsSent(rig.host).size(), row.packets) << row.name;
    EXPECT_EQ(rig.host.Now(), row.waited) << row.name;
    EXPECT_FALSE(rig.host.Port().IsOpen()) << row.name;
  }
}

TEST(BootProgram, RetriesABlockUpToTenTimes) {
  struct Row {
    const char* name;
    sim::FaultPlan faults;
    std::int16_t result;
    std::vector<std::string> packets;
    Clock at_most;
  };
  const std::vector<std::string> nine_refusals_then_accepted = [] {
    std::vector<std::string> packets(10, "PG 0x80000");
    packets.push_back("PG 0x80400");
    return packets;
  }();
  // Each resend waits until the line has been quiet for a reply's line time
  // and a margin: about 180 ms for each packet and 230 ms before each resend.
  const Row rows[] = {
      // Packet 0 is the erase packet.
      {"refused nine times, then accepted",
       {.refusals = {{1, 9}}},
       0,
       nine_refusals_then_accepted,
       4500ms},
      {"refused ten times: no later block",
       {.refusals = {{1, 10}}},
       1,
       std::vector<std::string>(10, "PG 0x80000"),
       4500ms},
      // The receiver programmed the block but its LF was lost: 1035 bytes is
      // a failed attempt after a full interval, then the line falls quiet;
      // the same data programs again without fault.
      {"answer one byte short",
       {.drop = sim::DropByte{1036 + 1035}},
       0,
       {"PG 0x80000", "PG 0x80000", "PG 0x80400"},
       3 * 1500ms},
  };
  for (const Row& row : rows) {
    SimulatedRig rig({.start_in_loader = true, .faults = row.faults});
    StoreLine(rig.image, 0x8000, 0x10);
    StoreLine(rig.image, 0x8040, 0x20);
    ASSERT_EQ(rig.flash.BootErase(), 4) << row.name;
    const std::size_t erase_writes = rig.host.Writes().size();
    const Clock start = rig.host.Now();
    EXPECT_EQ(rig.flash.BootProgram(), row.result) << row.name;
    auto packets = PacketsSent(rig.host);
    packets.erase(packets.begin());
    EXPECT_EQ(erase_writes, 2u);
    EXPECT_EQ(packets, row.packets) << row.name;
    EXPECT_LT(rig.host.Now() - start, row.at_most) << row.name;
    EXPECT_TRUE(rig.host.Model().ProgrammingFaults().empty()) << row.name;
    // A repeated block shows no progress; a failed one ends the walk.
    EXPECT_EQ(rig.events.blocks.size(), row.result == 0 ? 508u : 1u) << row.name;
    EXPECT_EQ(rig.events.blocks.front().first_line, 0x8000) << row.name;
  }
}

TEST(BootProgram, NothingToSendVisitsEveryBlock) {
  SimulatedRig rig(kInLoader);
  EXPECT_EQ(rig.flash.BootProgram(), 0);
  EXPECT_TRUE(rig.host.Writes().empty());
  EXPECT_EQ(rig.events.blocks.size(), 508u);
  EXPECT_EQ(rig.host.Opens(), 1);
}

TEST(BootProgram, LostByteCostsOneIntervalNotTheRun) {
  // One echo byte of the first half lost: that attempt times out, the rest
  // of its reply is still on the line when the next attempt would start.
  SimulatedRig rig({.start_in_loader = true, .faults = {.drop = sim::DropByte{1036 + 100}}});
  StoreLine(rig.image, 0x8000, 0x10);
  StoreLine(rig.image, 0x8400, 0x20);
  ASSERT_EQ(rig.flash.BootErase(), 4);
  EXPECT_EQ(rig.flash.BootProgram(), 0);
  EXPECT_EQ(PacketsSent(rig.host),
            (std::vector<std::string>{"BE", "PG 0x80000", "PG 0x80000", "PG 0x84000"}));
  EXPECT_EQ(rig.host.Model().FlashByte(0x84000), 0x20);
}

TEST(BootFinish, AcceptsEdAndRetriesTenTimes) {
  {
    SimulatedRig rig(kInLoader);
    EXPECT_EQ(rig.flash.BootFinish(), 2);
    EXPECT_EQ(rig.host.Timer().Interval(), 10000ms) << "BootFinish sets no interval";
  }
  {
    SimulatedRig rig({.start_in_loader = true, .faults = {.refusals = {{0, 9}}}});
    EXPECT_EQ(rig.flash.BootFinish(), 2);
    EXPECT_EQ(PacketsSent(rig.host).size(), 10u);
  }
  {
    SimulatedRig rig({.faults = {.silent = true}});
    rig.host.Timer().SetInterval(1500ms);
    EXPECT_EQ(rig.flash.BootFinish(), 1);
    EXPECT_EQ(PacketsSent(rig.host), std::vector<std::string>(10, "ED"));
    // Ten waits of one interval each: a silent line has nothing left to settle.
    EXPECT_EQ(rig.host.Now(), Clock(10 * 1500ms));
  }
}

TEST(LoaderRoute, ResultByAnswer) {
  enum Step { kErase, kProgram, kFinish };
  struct Row {
    Step step;
    const char* answer;
    std::int16_t result;
    std::size_t packets;
  };
  const Row rows[] = {
      {kErase, "BE", 4, 1},    {kErase, "OK", 0, 1},    {kErase, "PG", 1, 1},
      {kErase, "ED", 1, 1},    {kProgram, "PG", 0, 1},  {kProgram, "OK", 0, 1},
      {kProgram, "ED", 1, 10}, {kProgram, "RA", 1, 10}, {kFinish, "ED", 2, 1},
      {kFinish, "OK", 0, 1},   {kFinish, "BE", 1, 10},  {kFinish, "EE", 1, 10},
  };
  for (const Row& row : rows) {
    sim::AnswerWith answer;
    std::copy(row.answer, row.answer + 2, answer.letters);
    SimulatedRig rig({.start_in_loader = true, .faults = {.answer_with = answer}});
    StoreLine(rig.image, 0x8000, 0x10);
    if (row.step != kErase) rig.flash.BootErase();  // the receiver erases whatever it answers
    const std::size_t before = PacketsSent(rig.host).size();
    const std::int16_t result = row.step == kErase     ? rig.flash.BootErase()
                                : row.step == kProgram ? rig.flash.BootProgram()
                                                       : rig.flash.BootFinish();
    EXPECT_EQ(result, row.result) << row.step << " answered " << row.answer;
    EXPECT_EQ(PacketsSent(rig.host).size() - before, row.packets)
        << row.step << " answered " << row.answer;
  }
}

TEST(LoaderRoute, UnpluggedReceiverEndsTheStepsWithAnError) {
  SimulatedRig rig({.start_in_loader = true, .faults = {.unplug = sim::Unplug{1}}});
  StoreLine(rig.image, 0x8000, 0x10);
  EXPECT_EQ(rig.flash.BootErase(), 4);
  EXPECT_EQ(rig.flash.BootProgram(), -1);
  EXPECT_FALSE(rig.host.Port().IsOpen());
  EXPECT_FALSE(rig.host.Timer().IsArmed());
  EXPECT_EQ(rig.flash.BootFinish(), -1) << "the port is gone";
  EXPECT_LT(rig.host.Now(), Clock(1500ms));
  // The packet the port failed under is the last exchange on record.
  ASSERT_FALSE(rig.events.exchanges.empty());
  const ExchangeRecord& last = rig.events.exchanges.back();
  EXPECT_EQ(last.name, "program block 0x80000");
  EXPECT_EQ(last.result, kProcedureError);
  EXPECT_EQ(last.bytes_in, 0);
  // What left before the port failed: the packet's first half, not the
  // whole packet of the exchange before.
  EXPECT_EQ(last.bytes_out, 512);
}

TEST(LoaderRoute, MissingPortFailsEveryStep) {
  SimulatedRig rig(kInLoader);
  rig.SelectPort(16);
  StoreLine(rig.image, 0x8000, 0x10);
  EXPECT_EQ(rig.flash.BootErase(), -1);
  EXPECT_EQ(rig.flash.BootProgram(), -1);
  EXPECT_EQ(rig.flash.BootFinish(), -1);
  EXPECT_TRUE(rig.host.Writes().empty());
}

TEST(LoaderRoute, StepsRunAtTheSelectedSpeed) {
  for (int speed : {9600, 38400, 57600}) {
    SimulatedRig rig({.line_speed = speed, .start_in_loader = true});
    rig.SelectSpeed(speed);
    EXPECT_EQ(rig.flash.BootErase(), 4) << speed;
    EXPECT_EQ(rig.flash.BootFinish(), 2) << speed;
    EXPECT_EQ(rig.host.Writes().front().line_speed, speed);
  }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The receiver echoes every byte as it hears it: an echo that differs from
// the packet means it heard another one, so its answer is not taken, however
// it reads. A block is sent again; a finish that the receiver took while it
// heard something else is not reported as acknowledged.
TEST(LoaderEcho, AnAnswerBehindAnEchoOfAnotherPacketIsNotTaken) {
  {
    SimulatedRig rig(
        {.start_in_loader = true, .faults = {.corrupt = sim::CorruptByte{1036 + 100}}});
    StoreLine(rig.image, 0x8000, 0x10);
    ASSERT_EQ(rig.flash.BootErase(), kReplyBe);
    EXPECT_EQ(rig.flash.BootProgram(), kReplyOk);
    ASSERT_GE(rig.events.exchanges.size(), 3u);
    EXPECT_EQ(rig.events.exchanges[1].result, kReplyUnrecognised) << "the garbled echo";
    EXPECT_EQ(rig.events.exchanges[2].result, kReplyPg) << "the block sent again";
  }
  {
    SimulatedRig rig({.start_in_loader = true, .faults = {.corrupt = sim::CorruptByte{100}}});
    EXPECT_NE(rig.flash.BootFinish(), kReplyEd);
    ASSERT_FALSE(rig.events.exchanges.empty());
    EXPECT_EQ(rig.events.exchanges[0].result, kReplyUnrecognised);
  }
}

}  // namespace
}  // namespace vk

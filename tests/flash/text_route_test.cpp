// The text-command route: control frames and image lines.
#include <gtest/gtest.h>

#include <string>

#include "link/ReplyCodes.h"
#include "link/TextCommands.h"
#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::Clock;
using test::SimulatedRig;

// The bytes of the text, without a terminating zero.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A receiver at 38400 whose text route `mode` is open.
struct TextRoute : SimulatedRig {
  explicit TextRoute(LinkMode mode, sim::FaultPlan faults = {})
      : SimulatedRig({.line_speed = 38400, .faults = faults}) {
    link.SetSpeed(LineSpeed::k38400);
    // A silent receiver would never answer the open, so its open is skipped.
    if (!faults.silent) {
      EXPECT_EQ(OpenLink(link, mode), kReplyOk);
    }
  }
};

TEST(SendControlCommand, EraseAndEndOnBothRoutes) {
  for (LinkMode mode : {LinkMode::kTextRoute, LinkMode::kPrefixedTextRoute}) {
    TextRoute rig(mode);
    EXPECT_EQ(rig.flash.SendControlCommand("ERASE", mode), kReplyOk) << static_cast<int>(mode);
    EXPECT_EQ(rig.host.Model().FlashByte(0x80000), 0xFF) << static_cast<int>(mode);
    EXPECT_EQ(rig.flash.SendControlCommand("END", mode), kReplyOk) << static_cast<int>(mode);
    // Writes[0] is the link-opening command, writes[1] the erase frame and writes[2] the end
    // frame. On the prefixed route, each frame follows "CL~".
    const Bytes prefix = mode == LinkMode::kPrefixedTextRoute ? Text("CL~") : Bytes{};
    Bytes erase = prefix;
    for (std::uint8_t byte : {0x01, 0x01, 0x0D, 0x0A}) erase.push_back(byte);
    // A freshly made frame is zero past its first four bytes.
    erase.resize(prefix.size() + 20, 0x00);
    ASSERT_EQ(rig.host.Writes().size(), 3u);
    EXPECT_EQ(rig.host.Writes()[1].bytes, erase) << static_cast<int>(mode);
    EXPECT_EQ(rig.host.Writes()[2].bytes[prefix.size()], 0x00) << static_cast<int>(mode);
    EXPECT_EQ(OpenLink(rig.link, LinkMode::kLoaderWithSwitch), kReplyCt)
        << static_cast<int>(mode) << ": the receiver left the text route";
  }
}

TEST(SendControlCommand, ResultByAnswer) {
  struct Row {
    const char* answer;
    std::int16_t result;
    std::size_t frames;
  };
  // OK gives 0, ED gives 2 and BE gives 4, each after one frame. Any other answer gives 1, and
  // only after ten frames.
  const Row rows[] = {{"OK", 0, 1}, {"ED", 2, 1}, {"BE", 4, 1}, {"CT", 1, 10}, {"PG", 1, 10}};
  for (const Row& row : rows) {
    sim::AnswerWith answer;
    std::copy(row.answer, row.answer + 2, answer.letters);
    SimulatedRig rig({.line_speed = 38400, .faults = {.answer_with = answer}});
    rig.link.SetSpeed(LineSpeed::k38400);
    OpenLink(rig.link, LinkMode::kTextRoute);  // opens the route whatever it answers
    EXPECT_EQ(rig.flash.SendControlCommand("ERASE", LinkMode::kTextRoute), row.result)
        << row.answer;
    // Subtracting one leaves out the write that opened the link.
    EXPECT_EQ(rig.host.Writes().size() - 1, row.frames) << row.answer;
  }
}

TEST(SendControlCommand, UnknownCommandSendsNothingButUsesThePort) {
  TextRoute rig(LinkMode::kTextRoute);
  const int opens = rig.host.Opens();
  // The command name must match exactly. A command that is not known, or a loader mode, returns 1
  // without writing anything.
  EXPECT_EQ(rig.flash.SendControlCommand("Erase", LinkMode::kTextRoute), 1);
  EXPECT_EQ(rig.flash.SendControlCommand("ERASE", LinkMode::kLoaderWithSwitch), 1);
  EXPECT_EQ(rig.host.Writes().size(), 1u) << "only the link-opening command";
  // Each of the two calls still opens the port once and closes it again.
  EXPECT_EQ(rig.host.Opens(), opens + 2);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

TEST(SendControlCommand, SilentReceiverCostsTenAttempts) {
  TextRoute rig(LinkMode::kTextRoute, {.silent = true});
  rig.host.Timer().SetInterval(500ms);
  EXPECT_EQ(rig.flash.SendControlCommand("END", LinkMode::kTextRoute), 1);
  EXPECT_EQ(rig.host.Writes().size(), 10u);
  // Each of the ten attempts waits one whole interval, and here that is the 500 ms the test set.
  EXPECT_EQ(rig.host.Now(), Clock(10 * 500ms));
}

TEST(SendControlCommand, MissingPortIsAnError) {
  TextRoute rig(LinkMode::kTextRoute);
  // No receiver sits at port 9, so both calls end at once with -1.
  rig.SelectPort(9);
  EXPECT_EQ(rig.flash.SendControlCommand("ERASE", LinkMode::kTextRoute), -1);
  EXPECT_EQ(rig.flash.WriteImageLines(LinkMode::kTextRoute), -1);
}

TEST(WriteImageLines, WithoutDataVisitsEveryLineAndSendsNothing) {
  TextRoute rig(LinkMode::kPrefixedTextRoute);
  EXPECT_EQ(rig.flash.WriteImageLines(LinkMode::kPrefixedTextRoute), 0);
  EXPECT_EQ(rig.host.Writes().size(), 1u);
  // The walk visits every line from 0x8000 to 0xFEFF, which is 0x7F00 lines, and reports no
  // blocks.
  EXPECT_EQ(rig.events.lines.size(), 0x7F00u);
  EXPECT_EQ(rig.events.lines.front(), 0x8000);
  EXPECT_EQ(rig.events.lines.back(), 0xFEFF);
  EXPECT_TRUE(rig.events.blocks.empty());
}

TEST(WriteImageLines, LineAboveFFFStopsBeforeAnythingIsSent) {
  TextRoute rig(LinkMode::kTextRoute);
  rig.image.Store(0x8010, 3, 0x00);
  EXPECT_EQ(rig.flash.WriteImageLines(LinkMode::kTextRoute), -1);
  EXPECT_EQ(rig.events.lines.back(), 0x8010);
  EXPECT_EQ(rig.host.Writes().size(), 1u);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

TEST(WriteImageLines, OtherModeFails) {
  TextRoute rig(LinkMode::kTextRoute);
  // A loader mode is not one of the text routes, so the call returns 1.
  EXPECT_EQ(rig.flash.WriteImageLines(LinkMode::kLoaderWithSwitch), 1);
}

}  // namespace
}  // namespace vk

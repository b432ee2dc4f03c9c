// The text-command route: control frames and image lines.
#include <gtest/gtest.h>

#include <string>

#include "link/ReplyCodes.h"
#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::Clock;
using test::SimulatedRig;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A receiver at 38400 whose text route `mode` is open.
struct TextRoute : SimulatedRig {
  explicit TextRoute(std::int16_t mode, sim::FaultPlan faults = {})
      : SimulatedRig({.line_speed = 38400, .faults = faults}) {
    view.speed_option = 1;
    if (!faults.silent) {
      EXPECT_EQ(link.OpenLink(mode), kReplyOk);
    }
  }
};

TEST(SendControlCommand, EraseAndEndOnBothRoutes) {
  for (std::int16_t mode : {0, 1}) {
    TextRoute rig(mode);
    EXPECT_EQ(rig.flash.SendControlCommand("ERASE", mode, 0), kReplyOk) << mode;
    EXPECT_EQ(rig.host.Model().FlashByte(0x80000), 0xFF) << mode;
    EXPECT_EQ(rig.flash.SendControlCommand("END", mode, 0), kReplyOk) << mode;
    const Bytes prefix = mode == 1 ? Text("CL~") : Bytes{};
    Bytes erase = prefix;
    for (std::uint8_t byte : {0x01, 0x01, 0x0D, 0x0A}) erase.push_back(byte);
    erase.resize(prefix.size() + 20, 0x00);
    ASSERT_EQ(rig.host.Writes().size(), 3u);
    EXPECT_EQ(rig.host.Writes()[1].bytes, erase) << mode;
    EXPECT_EQ(rig.host.Writes()[2].bytes[prefix.size()], 0x00) << mode;
    EXPECT_EQ(rig.link.OpenLink(2), kReplyCt) << mode << ": the receiver left the text route";
  }
}

TEST(SendControlCommand, ResultByAnswer) {
  struct Row {
    const char* answer;
    std::int16_t result;
    std::size_t frames;
  };
  const Row rows[] = {{"OK", 0, 1}, {"ED", 2, 1}, {"BE", 4, 1}, {"CT", 1, 10}, {"PG", 1, 10}};
  for (const Row& row : rows) {
    sim::AnswerWith answer;
    std::copy(row.answer, row.answer + 2, answer.letters);
    SimulatedRig rig({.line_speed = 38400, .faults = {.answer_with = answer}});
    rig.view.speed_option = 1;
    rig.link.OpenLink(0);  // opens the route whatever it answers
    EXPECT_EQ(rig.flash.SendControlCommand("ERASE", 0, 0), row.result) << row.answer;
    EXPECT_EQ(rig.host.Writes().size() - 1, row.frames) << row.answer;
  }
}

TEST(SendControlCommand, UnknownCommandSendsNothingButUsesThePort) {
  TextRoute rig(0);
  const int opens = rig.host.Opens();
  EXPECT_EQ(rig.flash.SendControlCommand("Erase", 0, 0), 1);
  EXPECT_EQ(rig.flash.SendControlCommand("ERASE", 2, 0), 1);
  EXPECT_EQ(rig.host.Writes().size(), 1u) << "only the link-opening command";
  EXPECT_EQ(rig.host.Opens(), opens + 2);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

TEST(SendControlCommand, SilentReceiverCostsTenAttempts) {
  TextRoute rig(0, {.silent = true});
  rig.host.Timer().SetInterval(500ms);
  EXPECT_EQ(rig.flash.SendControlCommand("END", 0, 0), 1);
  EXPECT_EQ(rig.host.Writes().size(), 10u);
  EXPECT_EQ(rig.host.Now(), Clock(10 * 500ms));
}

TEST(SendControlCommand, MissingPortIsAnError) {
  TextRoute rig(0);
  rig.view.port = 9;
  EXPECT_EQ(rig.flash.SendControlCommand("ERASE", 0, 0), -1);
  EXPECT_EQ(rig.flash.WriteImageLines(0), -1);
}

TEST(WriteImageLines, WithoutDataVisitsEveryLineAndSendsNothing) {
  TextRoute rig(1);
  EXPECT_EQ(rig.flash.WriteImageLines(1), 0);
  EXPECT_EQ(rig.host.Writes().size(), 1u);
  EXPECT_EQ(rig.view.status_texts.size(), 0x7F00u);
  EXPECT_EQ(rig.view.status_texts.front(), "80000");
  EXPECT_EQ(rig.view.StatusText(), "FEFF0");
  EXPECT_TRUE(rig.view.progress.empty());
}

TEST(WriteImageLines, LineAboveFFFStopsBeforeAnythingIsSent) {
  TextRoute rig(0);
  rig.image.Store(0x8010, 3, 0x00);
  EXPECT_EQ(rig.flash.WriteImageLines(0), -1);
  EXPECT_EQ(rig.view.StatusText(), "80100");
  EXPECT_EQ(rig.host.Writes().size(), 1u);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

TEST(WriteImageLines, OtherModeFails) {
  TextRoute rig(0);
  EXPECT_EQ(rig.flash.WriteImageLines(2), 1);
}

}  // namespace
}  // namespace vk

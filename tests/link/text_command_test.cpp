// The text commands against the in-process receiver: bytes on the wire,
// results, and how long each wait runs on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "link/ReplyClassifier.h"
#include "link/ReplyCodes.h"
#include "link/TextCommands.h"
#include "tests/support/SimulatedRig.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using sim::Clock;
using sim::InProcessHost;
using sim::ReceiverOptions;
using test::SimulatedRig;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The virtual time that count bytes take at the given speed; Bytes_(18, 57600) is eighteen byte
// times at 57600 bit/s.
Clock Bytes_(int count, int speed) { return count * InProcessHost::ByteTime(speed); }

template <typename Call>
Clock Timed(SimulatedRig& rig, Call call) {
  // Timed measures how far the host's virtual clock moved during the call, so waits compare
  // exactly.
  const Clock start = rig.host.Now();
  call();
  return rig.host.Now() - start;
}

TEST(IdentifyRadio, ResultsAndWaits) {
  // Waited is the virtual time IdentifyRadio took. Reply_size is what the link's reply buffer
  // holds afterwards: 17 is the 11-byte echo plus the 6-byte framed status.
  struct Row {
    const char* name;
    ReceiverOptions receiver;
    int speed;  // selected speed option's speed
    ReplyCode result;
    Clock waited;
    std::size_t reply_size;
  };
  // The 11-byte command is echoed a byte behind; the 6-byte status follows
  // the echo of its CR, so a complete reply is in after 18 byte times.
  const Row rows[] = {
      {"identified at 57600", {}, 57600, kReplyOk, Bytes_(18, 57600), 17},
      {"identified at 9600", {.line_speed = 9600}, 9600, kReplyOk, Bytes_(18, 9600), 17},
      {"region error",
       {.region = sim::Region::kForeign},
       57600,
       kReplyRegionError,
       Bytes_(18, 57600),
       17},
      {"silent receiver", {.faults = {.silent = true}}, 57600, kNoCompleteReply, 500ms, 0},
      {"receiver at another speed", {.line_speed = 38400}, 9600, kNoCompleteReply, 500ms, 0},
      {"final LF lost",
       {.faults = {.drop = sim::DropByte{16}}},
       57600,
       kNoCompleteReply,
       500ms,
       16},
      {"answer later than the interval",
       {.faults = {.late = sim::AnswerLate{600ms}}},
       57600,
       kNoCompleteReply,
       500ms,
       10},
      {"status garbled",
       {.faults = {.corrupt = sim::CorruptByte{13}}},
       57600,
       kReplyUnrecognised,
       Bytes_(18, 57600),
       17},
  };
  // Each row gets a fresh rig. The result starts as kProcedureError, so a call that never assigns
  // it fails the check. Whatever the outcome, the same command is written once at the selected
  // speed, the timer is left disarmed with a 500 ms interval, and the port is closed.
  for (const Row& row : rows) {
    SimulatedRig rig(row.receiver);
    rig.SelectSpeed(row.speed);
    ReplyCode result = kProcedureError;
    EXPECT_EQ(Timed(rig, [&] { result = IdentifyRadio(rig.link); }), row.waited) << row.name;
    EXPECT_EQ(result, row.result) << row.name;
    EXPECT_EQ(rig.link.ReplyBuffer().size(), row.reply_size) << row.name;
    EXPECT_EQ(rig.host.WrittenBytes(), Text("QZ~VK-N52E\r")) << row.name;
    EXPECT_EQ(rig.host.Writes().front().line_speed, row.speed) << row.name;
    EXPECT_EQ(rig.host.Timer().Interval(), 500ms) << row.name;
    EXPECT_FALSE(rig.host.Timer().IsArmed()) << row.name;
    EXPECT_FALSE(rig.host.Port().IsOpen()) << row.name;
  }
}

// A complete reply disarms the timer, so twenty idle seconds afterwards bring no tick.
TEST(IdentifyRadio, CompleteReplyLeavesNoTickBehind) {
  SimulatedRig rig;
  ASSERT_EQ(IdentifyRadio(rig.link), kReplyOk);
  rig.host.Idle(20s);
  EXPECT_EQ(rig.host.Ticks(), 0);
  EXPECT_FALSE(rig.host.Timer().IsArmed());
}

// Speed_option indexes kLineSpeeds: in the rows, 0 is used with a 9600 receiver, 1 with 38400, and
// 2 with the 57600 default. In_loader_after reads the simulated receiver's state. So an OK answer
// to the loader switch still leaves the receiver in its loader, while the result only says which
// status came back.
TEST(OpenLink, ResultsByLinkMode) {
  struct Row {
    const char* name;
    ReceiverOptions receiver;
    int speed_option;
    LinkMode mode;
    std::string sent;
    ReplyCode result;
    bool in_loader_after;
  };
  const Row rows[] = {
      {"loader switch", {}, 2, LinkMode::kLoaderWithSwitch, "QZ~FLASH\r", kReplyCt, true},
      {"text route", {.line_speed = 38400}, 1, LinkMode::kTextRoute, "QZ~E\r", kReplyOk, false},
      {"prefixed text route",
       {.line_speed = 9600},
       0,
       LinkMode::kPrefixedTextRoute,
       "FL\r",
       kReplyOk,
       false},
      // "57600" lies outside the text route's speeds: the port keeps its
      // start-up 38400 bit/s.
      {"text route with 57600 selected",
       {.line_speed = 38400},
       2,
       LinkMode::kTextRoute,
       "QZ~E\r",
       kReplyOk,
       false},
      {"text route answered CT",
       {.line_speed = 9600, .faults = {.answer_with = sim::AnswerWith{"CT"}}},
       0,
       LinkMode::kTextRoute,
       "QZ~E\r",
       kReplyCt,
       false},
      {"loader switch answered OK",
       {.faults = {.answer_with = sim::AnswerWith{"OK"}}},
       2,
       LinkMode::kLoaderWithSwitch,
       "QZ~FLASH\r",
       kReplyOk,
       true},
      {"loader switch answered BE",
       {.faults = {.answer_with = sim::AnswerWith{"BE"}}},
       2,
       LinkMode::kLoaderWithSwitch,
       "QZ~FLASH\r",
       kReplyUnrecognised,
       true},
      {"loader already running",
       {.start_in_loader = true},
       2,
       LinkMode::kLoaderWithSwitch,
       "QZ~FLASH\r",
       kReplyUnrecognised,
       true},
      {"final LF lost",
       {.faults = {.drop = sim::DropByte{12}}},
       2,
       LinkMode::kLoaderWithSwitch,
       "QZ~FLASH\r",
       kReplyUnrecognised,
       true},
  };
  for (const Row& row : rows) {
    SimulatedRig rig(row.receiver);
    rig.link.SetSpeed(kLineSpeeds[row.speed_option]);
    EXPECT_EQ(OpenLink(rig.link, row.mode), row.result) << row.name;
    EXPECT_EQ(rig.host.WrittenBytes(), Text(row.sent)) << row.name;
    EXPECT_EQ(rig.host.Model().InLoader(), row.in_loader_after) << row.name;
  }
}

// After the 5-byte echo "QZ~E\r", "OK\r\n" is complete at byte 9, but the text route awaits 25
// bytes. Dropping byte 24 leaves one short, so the wait runs the full 10000 ms start-up interval
// and fails, though the buffer still reads OK at offset 5.
TEST(OpenLink, TextRouteNeedsTheSixteenBytesAfterTheStatus) {
  // The status "OK" is there after 9 bytes, but the wait is for all 25.
  SimulatedRig rig({.line_speed = 38400, .faults = {.drop = sim::DropByte{24}}});
  rig.link.SetSpeed(kLineSpeeds[1]);
  EXPECT_EQ(
      Timed(rig, [&] { EXPECT_EQ(OpenLink(rig.link, LinkMode::kTextRoute), kReplyUnrecognised); }),
      10000ms);
  EXPECT_EQ(ClassifyReply(rig.link.ReplyBuffer(), 5), kReplyOk);
}

// OpenLink sets no interval of its own. Against a silent receiver it waits the 10000 ms start-up
// interval, then the 500 ms that IdentifyRadio leaves in force.
TEST(OpenLink, RunsWithTheIntervalSetLast) {
  SimulatedRig rig({.faults = {.silent = true}});
  EXPECT_EQ(Timed(rig, [&] { OpenLink(rig.link, LinkMode::kLoaderWithSwitch); }), 10000ms)
      << "start-up interval";
  IdentifyRadio(rig.link);
  EXPECT_EQ(Timed(rig, [&] { OpenLink(rig.link, LinkMode::kLoaderWithSwitch); }), 500ms)
      << "left by identification";
}

TEST(OpenLink, UnknownLinkModeSendsNothing) {
  SimulatedRig rig;
  // OpenLink does not handle kLoaderOnly: it returns kReplyUnrecognised before anything is
  // written.
  EXPECT_EQ(OpenLink(rig.link, LinkMode::kLoaderOnly), kReplyUnrecognised);
  EXPECT_TRUE(rig.host.Writes().empty());
}

// The command is "QZ~P", the pin text, the request digit and a CR. With a two-character pin the
// 8-byte echo and 6-byte status arrive within 15 byte times, the echo running a byte behind. A
// read and an input request both answer input low from this receiver.
TEST(SendPortControl, SendsPinAndRequestDigit) {
  struct Row {
    const char* name;
    std::string pin;
    int option;
    ReplyCode result;
    Clock waited;
  };
  const Clock complete = Bytes_(15, 38400);  // 8-byte echo, 6-byte status
  const Row rows[] = {
      {"output low", "05", 0, kPinOutputLow, complete},
      {"output high", "05", 1, kPinOutputHigh, complete},
      {"input", "05", 2, kPinInputLow, complete},
      {"read", "05", 3, kPinInputLow, complete},
      // 7-byte command: the 13-byte reply never reaches 14.
      {"one-character pin", "5", 3, kReplyUnrecognised, 10000ms},
      // 9-byte command: 14 bytes come in time, but offset 8 holds the CR echo.
      {"three-character pin", "005", 3, kReplyUnrecognised, complete},
  };
  for (const Row& row : rows) {
    SimulatedRig rig({.line_speed = 38400});
    rig.link.SetSpeed(kLineSpeeds[1]);
    ReplyCode result = kProcedureError;
    EXPECT_EQ(Timed(rig,
                    [&] {
                      result =
                          SendPortControl(rig.link, row.pin, static_cast<PinRequest>(row.option));
                    }),
              row.waited)
        << row.name;
    EXPECT_EQ(result, row.result) << row.name;
    // The digit on the wire is the option number itself, which is cast to PinRequest in the call.
    EXPECT_EQ(rig.host.WrittenBytes(), Text("QZ~P" + row.pin + std::to_string(row.option) + "\r"))
        << row.name;
  }
}

// 57600 is not one of the port-control speeds, so selecting it leaves the port at the speed
// applied last. First that is the start-up 38400, which a 9600 receiver cannot read. After
// IdentifyRadio has applied 9600, the same selection sends at 9600 and gets an answer.
TEST(SendPortControl, RunsAtTheSpeedAppliedLastWhen57600IsSelected) {
  SimulatedRig rig({.line_speed = 9600});
  rig.link.SetSpeed(kLineSpeeds[2]);
  EXPECT_EQ(SendPortControl(rig.link, "07", PinRequest::kRead), kReplyUnrecognised)
      << "start-up 38400 bit/s";
  EXPECT_EQ(rig.host.Writes().back().line_speed, 38400);

  rig.link.SetSpeed(kLineSpeeds[0]);
  IdentifyRadio(rig.link);  // applies 9600
  rig.link.SetSpeed(kLineSpeeds[2]);
  EXPECT_EQ(SendPortControl(rig.link, "07", PinRequest::kRead), kPinInputLow);
  EXPECT_EQ(rig.host.Writes().back().line_speed, 9600);
}

// With no port behind the selected number, every command fails before opening. Nothing is written,
// the reply buffer keeps its old bytes, the virtual clock stays at zero and no exchange is logged.
TEST(PortHandling, MissingPortFailsWithoutTouchingTheReply) {
  SimulatedRig rig;
  rig.SelectPort(2);  // the host has a receiver on COM1 only
  rig.link.SetReplyBuffer(Text("earlier"));
  EXPECT_EQ(IdentifyRadio(rig.link), kReplyUnrecognised);
  EXPECT_EQ(OpenLink(rig.link, LinkMode::kLoaderWithSwitch), kReplyUnrecognised);
  EXPECT_EQ(SendPortControl(rig.link, "07", PinRequest::kRead), kReplyUnrecognised);
  EXPECT_FALSE(rig.host.Port().IsOpen());
  EXPECT_TRUE(rig.host.Writes().empty());
  EXPECT_EQ(rig.link.ReplyBuffer(), Text("earlier"));
  EXPECT_EQ(rig.host.Now(), Clock(0));
  // Nothing was exchanged with anyone, so nothing is recorded as sent.
  EXPECT_TRUE(rig.events.exchanges.empty());
}

TEST(PortHandling, EachCommandOpensAndClosesThePortOnTheMarkedNumber) {
  // The second argument puts the receiver on COM3, and each command opens and closes that port
  // once: two commands, two opens.
  SimulatedRig rig({}, 3);
  rig.SelectPort(3);
  EXPECT_EQ(IdentifyRadio(rig.link), kReplyOk);
  EXPECT_FALSE(rig.host.Port().IsOpen());
  EXPECT_EQ(OpenLink(rig.link, LinkMode::kLoaderWithSwitch), kReplyCt);
  EXPECT_EQ(rig.host.Opens(), 2);
  EXPECT_EQ(rig.host.Port().PortName(), "COM3");
}

TEST(PortHandling, PortMarkedDuringAWaitTakesEffectAtTheNextOpening) {
  SimulatedRig rig;
  // The pass hook runs inside the wait. The exchange already under way keeps COM1, and only the
  // next command looks up the new number, COM2, which has no port, so no second open is counted.
  rig.host.SetPassHook([&] { rig.SelectPort(2); });
  EXPECT_EQ(IdentifyRadio(rig.link), kReplyOk);
  EXPECT_EQ(rig.host.Port().PortName(), "COM1");
  EXPECT_EQ(OpenLink(rig.link, LinkMode::kLoaderWithSwitch), kReplyUnrecognised)
      << "COM2 has no port";
  EXPECT_EQ(rig.host.Opens(), 1);
}

TEST(TimedExchange, EveryWaitingByteGoesIntoTheReply) {
  // A reply already waiting in an open port, then an exchange that awaits
  // fewer bytes than are there: the wait ends in its first pass and the
  // read takes everything.
  SimulatedRig rig;
  // The port is opened and the identify command written by hand, so that its 17-byte reply is
  // already waiting when TimedExchange sends the loader command.
  rig.link.ApplyLinkSpeed(SpeedSet::kThreeSpeeds);
  ASSERT_TRUE(rig.link.EnsurePortOpen());
  rig.host.Port().Write(Text("QZ~VK-N52E\r"));
  rig.host.Port().WaitForBytes(17, rig.host.Now() + 1s);
  const auto count = rig.link.TimedExchange("QZ~FLASH\r", 13, SpeedSet::kThreeSpeeds);
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, 17) << "more than the 13 awaited";
  EXPECT_EQ(rig.link.ReplyBuffer().size(), 17u);
  EXPECT_EQ(ClassifyFramedReply(rig.link.ReplyBuffer(), 11), kReplyOk);
  EXPECT_FALSE(rig.host.Port().IsOpen());
}

// Unplug{0} pulls the port before any reply byte arrives. The exchange then ends after a single
// byte time at 57600, with the port closed, the timer disarmed and the port marked gone.
TEST(PortHandling, PortThatFailsDuringTheWaitEndsTheExchange) {
  // Pulled before the first byte arrives: the port closes itself under the
  // wait, which must end as a port failure rather than spin.
  SimulatedRig rig({.faults = {.unplug = sim::Unplug{0}}});
  EXPECT_EQ(Timed(rig, [&] { EXPECT_EQ(IdentifyRadio(rig.link), kReplyUnrecognised); }),
            InProcessHost::ByteTime(57600));
  EXPECT_FALSE(rig.host.Port().IsOpen());
  EXPECT_FALSE(rig.host.Timer().IsArmed());
  EXPECT_TRUE(rig.host.PortGone());
}

}  // namespace
}  // namespace vk

// One press of Start against the simulated receiver, for every outcome the
// user can meet: the boxes in order, the speed option left selected, the bar
// and the Start button afterwards, and the time the run took on the virtual
// clock.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <fstream>

#include "tests/support/MessageRecorder.h"
#include "tests/support/SimulatedRig.h"
#include "tests/window/WindowFixture.h"

namespace vk::test {
namespace {

using std::chrono::milliseconds;

const Message kCompleted{"Completed.", "OK", kPlainMessage};
Message Ng(const char* text, std::string cause = {}) {
  return {text, "NG", kExclamationMessage, std::move(cause)};
}

// Exchanges in byte times on the wire: each reply arrives a byte behind what
// was sent, once for a text command and once for each piece of a packet.
constexpr long kIdentify = 11 + 1 + 6;           // echo a byte behind, framed status
constexpr long kSwitch = 9 + 1 + 4;              // echo a byte behind, plain status
constexpr long kPacket = 1032 + 2 + 4;           // two pieces, each a byte behind, answer
constexpr long kSmallImageUpdate = kPacket * 5;  // erase, three blocks, finish
constexpr long kSecondHalf = 520;                // still on the line after a time-out

sim::Clock ByteTimes(long count, int speed) { return count * sim::InProcessHost::ByteTime(speed); }

// A receiver byte index: the 17-byte identification reply comes first, then
// the 13-byte reply to "QZ~FLASH" whose status starts at its offset 9.
constexpr long kIdentifyStatusByte = 13;
constexpr long kSwitchStatusByte = 17 + 9;

struct StartRow {
  const char* name;
  sim::ReceiverOptions receiver;
  std::vector<Message> boxes;
  int speed_option_left;
  bool flash_programmed;
  sim::Clock took;  // exactly, on the virtual clock
};

void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

sim::ReceiverOptions At(int speed) { return {.line_speed = speed}; }
sim::ReceiverOptions InLoaderAt(int speed) {
  return {.line_speed = speed, .start_in_loader = true};
}
sim::ReceiverOptions WithFaults(int speed, sim::FaultPlan faults) {
  return {.line_speed = speed, .faults = std::move(faults)};
}

const StartRow kStartRows[] = {
    {"IdentifiedAt9600AndCompleted",
     At(9600),
     {kCompleted},
     0,
     true,
     ByteTimes(kIdentify + kSwitch + kSmallImageUpdate, 9600)},
    {"AnswersOnlyAt38400",
     At(38400),
     {kCompleted},
     1,
     true,
     milliseconds(500) + ByteTimes(kIdentify + kSwitch + kSmallImageUpdate, 38400)},
    {"LinkSwitchRefused",
     WithFaults(9600, {.corrupt = sim::CorruptByte{kSwitchStatusByte}}),
     {Ng("Connect failed."), Ng("Error-00")},
     0,
     false,
     ByteTimes(kIdentify + kSwitch, 9600)},
    {"SwitchAnsweredOkInsteadOfCt",
     WithFaults(9600, {.answer_with = sim::AnswerWith{"OK"}}),
     {Ng("Connect failed."), Ng("Error-00")},
     0,
     false,
     ByteTimes(kIdentify + kSwitch, 9600)},
    {"EraseRefused",
     WithFaults(9600, {.refusals = {sim::RefusePacket{.packet = 0, .times = 1}}}),
     {Ng("Error-00")},
     0,
     false,
     ByteTimes(kIdentify + kSwitch + kPacket, 9600)},
    {"BlockRefusedTenTimes",
     WithFaults(57600, {.refusals = {sim::RefusePacket{.packet = 1, .times = 10}}}),
     {Ng("Error-00")},
     2,
     false,
     milliseconds(2 * 500) + ByteTimes(kIdentify + kSwitch + kPacket * 11, 57600)},
    {"RegionErrorAt9600",
     {.line_speed = 9600, .region = sim::Region::kForeign},
     {Ng("Region error")},
     0,
     false,
     ByteTimes(kIdentify, 9600)},
    {"UnrecognisedIdentificationReply",
     WithFaults(9600, {.corrupt = sim::CorruptByte{kIdentifyStatusByte}}),
     {Ng("Error-02")},
     0,
     false,
     ByteTimes(kIdentify, 9600)},
    {"NoAnswerLoaderAt9600Completes",
     InLoaderAt(9600),
     {kCompleted},
     0,
     true,
     milliseconds(3 * 500) + ByteTimes(kSmallImageUpdate, 9600)},
    {"NoAnswerLoaderAt57600Completes",
     InLoaderAt(57600),
     {kCompleted},
     2,
     true,
     milliseconds(3 * 500 + 10000) + ByteTimes(kSecondHalf, 9600) +
         ByteTimes(kSmallImageUpdate, 57600)},
    {"NoAnswerAndNoLoader",
     {.faults = {.silent = true}},
     // The specified text first, then where and at which speeds it asked.
     {Ng("Error-01",
         "Nothing answered on COM1: not the identification at 9600, 38400 and 57600 bit/s, nor "
         "the loader at 9600 and 57600 bit/s. Check that the receiver is switched on and its "
         "cable plugged in at both ends, and that COM1 is the receiver's adapter (the port menu "
         "shows where each port leads).")},
     2,
     false,
     milliseconds(3 * 500 + 2 * 10000)},
};

class StartRunTest : public WindowFixture, public ::testing::WithParamInterface<StartRow> {
 protected:
  int SelectedSpeedOption() {
    for (int option = 0; option < 3; ++option) {
      if (Control<QRadioButton>(QString("optBPS_%1").arg(option))->isChecked()) return option;
    }
    return -1;
  }
};

TEST_P(StartRunTest, EndsWithItsBoxesAndTheWindowIdle) {
  const StartRow& row = GetParam();
  Build(row.receiver);
  LoadSmallImage();
  Control<QLineEdit>("Text1")->setText("previous");
  Control<QProgressBar>("bar")->setValue(0x9000);

  Window().cmdStart_Click();
  FinishRun();

  EXPECT_EQ(messages_.Messages(), row.boxes);
  for (const ShownBox& box : messages_.Shown()) {
    EXPECT_FALSE(box.start_enabled) << box.message.text;
    EXPECT_TRUE(box.bar_visible) << box.message.text;
    // The bar starts from its minimum; only programming moves it on.
    if (!row.flash_programmed) {
      EXPECT_EQ(box.bar_value, 0x8000) << box.message.text;
    }
    // The status box takes "Completed." only once its box has been closed.
    EXPECT_NE(box.status_text, "Completed.") << box.message.text;
  }
  EXPECT_EQ(SelectedSpeedOption(), row.speed_option_left);
  EXPECT_TRUE(Control<QPushButton>("cmdStart")->isEnabled());
  EXPECT_FALSE(Control<QProgressBar>("bar")->isVisibleTo(&Window()));
  EXPECT_FALSE(Host().Port().IsOpen());
  EXPECT_EQ(FlashHoldsImage() && Host().Model().AcceptedPackets() > 0, row.flash_programmed);
  if (row.flash_programmed) {
    EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "Completed.");
  }
  EXPECT_EQ(Host().Now(), row.took);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StartRunTest, ::testing::ValuesIn(kStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

class UpdateDriverTest : public StartRunTest {};

TEST_F(UpdateDriverTest, RegionErrorTriesNoOtherSpeedAndErasesNothing) {
  Build({.line_speed = 9600, .region = sim::Region::kForeign});
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_EQ(Host().Model().AcceptedPackets(), 0);
  for (const sim::WireWrite& write : Host().Writes()) EXPECT_EQ(write.line_speed, 9600);
}

TEST_F(UpdateDriverTest, EmbeddedImageReachesTheFlash) {
  Build(At(57600));
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{kCompleted});
  EXPECT_TRUE(FlashHoldsImage());
  EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "Completed.");
  // The bar walked the blocks up to the last one below the top block.
  EXPECT_EQ(messages_.Shown()[0].bar_value, 0xFEC0);
}

// The text route of the hidden macro buttons reports only through its box.
TEST_F(UpdateDriverTest, TextRouteReportsThroughItsBoxOnly) {
  Build(At(38400));
  Control<QRadioButton>("optBPS_1")->setChecked(true);
  // The embedded image has data at line 0x8000, which a line frame cannot
  // address: the write step fails there.
  Window().cmdMacro_Click(0);
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ng("Write failed.")});
  EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "80000");

  // With an erased image nothing needs writing and the route completes.
  Build(At(38400));
  Control<QRadioButton>("optBPS_1")->setChecked(true);
  const QString path = data_folder_.filePath("erased.mot");
  std::ofstream(path.toStdString(), std::ios::binary) << "S205080000FFF3\r\n";
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  Window().Text3_OLEDragDrop(*data);
  Window().cmdMacro_Click(1);
  FinishRun();
  const Message written{"FLASH Memory writing completed.", "OK", kPlainMessage};
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{written});
  // The macro buttons leave the bar alone; Start waits with every other
  // button until the run has ended.
  EXPECT_FALSE(messages_.Shown()[0].bar_visible);
  EXPECT_FALSE(messages_.Shown()[0].start_enabled);
  EXPECT_TRUE(Control<QPushButton>("cmdStart")->isEnabled());
}

TEST_F(UpdateDriverTest, MacroTwoRunsTheSwitchedLoaderRoute) {
  Build(At(57600));
  LoadSmallImage();
  Window().cmdMacro_Click(2);
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{kCompleted});
  EXPECT_TRUE(FlashHoldsImage());
}

// The engine on its own: the outcome of every route, the boxes the window
// would show for it, and the driver's 16-bit result. Only a finished loader
// route counts as completed.
struct DriverRow {
  const char* name;
  sim::ReceiverOptions receiver;
  LineSpeed speed;
  LinkMode mode;
  Outcome outcome;
  std::vector<std::string_view> texts;
};

TEST(RunUpdateResult, IsZeroOnlyForAFinishedLoaderRoute) {
  const DriverRow rows[] = {
      {"loader route with switch",
       At(57600),
       LineSpeed::k57600,
       LinkMode::kLoaderWithSwitch,
       Outcome::kCompleted,
       {"Completed."}},
      {"loader route, receiver in its loader",
       InLoaderAt(9600),
       LineSpeed::k9600,
       LinkMode::kLoaderOnly,
       Outcome::kCompleted,
       {"Completed."}},
      {"loader route, silent receiver",
       {.faults = {.silent = true}},
       LineSpeed::k57600,
       LinkMode::kLoaderOnly,
       Outcome::kLoaderStepFailed,
       {}},
      {"switch refused",
       InLoaderAt(57600),
       LineSpeed::k57600,
       LinkMode::kLoaderWithSwitch,
       Outcome::kConnectFailed,
       {"Connect failed."}},
      {"text route completed",
       At(38400),
       LineSpeed::k38400,
       LinkMode::kTextRoute,
       Outcome::kTextRouteCompleted,
       {"FLASH Memory writing completed."}},
      {"second text route completed",
       At(9600),
       LineSpeed::k9600,
       LinkMode::kPrefixedTextRoute,
       Outcome::kTextRouteCompleted,
       {"FLASH Memory writing completed."}},
      {"unknown mode 4",
       At(57600),
       LineSpeed::k57600,
       static_cast<LinkMode>(4),
       Outcome::kNotRun,
       {}},
      {"unknown mode -1",
       At(57600),
       LineSpeed::k57600,
       static_cast<LinkMode>(-1),
       Outcome::kNotRun,
       {}},
  };
  for (const DriverRow& row : rows) {
    SimulatedRig rig(row.receiver);
    rig.link.SetSpeed(row.speed);
    UpdateRun run(rig.link, rig.flash, rig.events);
    const Outcome outcome = run.RunUpdate(row.mode);
    EXPECT_EQ(outcome, row.outcome) << row.name;
    EXPECT_EQ(RunResult(outcome), row.outcome == Outcome::kCompleted ? 0 : 1) << row.name;
    const auto texts = MessagesOf(outcome);
    EXPECT_EQ(std::vector<std::string_view>(texts.begin(), texts.end()), row.texts) << row.name;
    if (row.outcome == Outcome::kNotRun) {
      EXPECT_TRUE(rig.host.Writes().empty()) << row.name;
      EXPECT_EQ(rig.host.Opens(), 0) << row.name;
    }
  }
}

// What a front end learns of a whole Start run through its watcher: the
// speeds tried, the answer, the switch, each flash step, every exchange by
// name with its attempt and its exact duration on the virtual clock, and the
// outcome; the speed the run ended at stays in the link's settings.
TEST(StartRunEvents, TellEveryPhaseAndExchange) {
  SimulatedRig rig({.line_speed = 38400});
  rig.image.Store(0x8000, 0, 0x12);
  rig.image.Store(0x9000, 0, 0x34);
  UpdateRun run(rig.link, rig.flash, rig.events);

  EXPECT_EQ(run.StartSequence(), Outcome::kCompleted);
  EXPECT_EQ(rig.events.outcome, Outcome::kCompleted);
  EXPECT_EQ(rig.events.speeds_searched, (std::vector{LineSpeed::k9600, LineSpeed::k38400}));
  EXPECT_EQ(rig.events.identified, kReplyOk);
  EXPECT_EQ(rig.events.switches, 1);
  EXPECT_TRUE(rig.events.loader_speeds.empty());
  EXPECT_EQ(rig.events.steps,
            (std::vector{FlashStep::kErase, FlashStep::kProgram, FlashStep::kFinish}));
  EXPECT_EQ(rig.events.ExchangeNames(),
            (std::vector<std::string>{"identify", "identify", "switch to loader", "erase packet",
                                      "program block 0x80000", "program block 0x90000",
                                      "finish packet"}));
  EXPECT_EQ(rig.link.Settings().speed, LineSpeed::k38400);

  const ExchangeRecord& silent = rig.events.exchanges[0];
  EXPECT_EQ(silent.speed, LineSpeed::k9600);
  EXPECT_EQ(silent.result, kNoCompleteReply);
  EXPECT_EQ(silent.bytes_in, 0);
  EXPECT_EQ(silent.duration, std::chrono::milliseconds(500));
  const ExchangeRecord& identify = rig.events.exchanges[1];
  EXPECT_EQ(identify.bytes_out, 11);
  EXPECT_EQ(identify.bytes_in, 17);
  EXPECT_EQ(identify.result, kReplyOk);
  // The 11-byte command echoed a byte behind, then the 6-byte status.
  EXPECT_EQ(identify.duration, 18 * sim::InProcessHost::ByteTime(38400));
  const ExchangeRecord& block = rig.events.exchanges[5];
  EXPECT_EQ(block.bytes_out, 1032);
  EXPECT_EQ(block.bytes_in, 1036);
  EXPECT_EQ(block.result, kReplyPg);
  EXPECT_EQ(block.attempt, 1);

  // The program step reached every block below the top one, two with data.
  ASSERT_EQ(rig.events.blocks.size(), 508u);
  const BlockReached& at_9000 = rig.events.blocks[(0x9000 - 0x8000) / 64];
  EXPECT_EQ(at_9000.first_line, 0x9000);
  EXPECT_EQ(at_9000.sent_blocks, 1);
  EXPECT_EQ(at_9000.data_blocks, 2);
}

TEST(StartRunEvents, RefusedBlockCountsItsAttempts) {
  sim::ReceiverOptions refusing = InLoaderAt(57600);
  refusing.faults.refusals = {sim::RefusePacket{.packet = 1, .times = 2}};
  SimulatedRig refused(refusing);
  refused.image.Store(0x8000, 0, 0x12);
  refused.link.SetSpeed(LineSpeed::k57600);
  UpdateRun run(refused.link, refused.flash, refused.events);

  EXPECT_EQ(run.RunUpdate(LinkMode::kLoaderOnly), Outcome::kCompleted);
  std::vector<std::pair<int, ReplyCode>> attempts;
  for (const ExchangeRecord& exchange : refused.events.exchanges) {
    if (exchange.name == "program block 0x80000")
      attempts.emplace_back(exchange.attempt, exchange.result);
  }
  EXPECT_EQ(attempts,
            (std::vector<std::pair<int, ReplyCode>>{{1, kReplyNg}, {2, kReplyNg}, {3, kReplyPg}}));
}

}  // namespace
}  // namespace vk::test

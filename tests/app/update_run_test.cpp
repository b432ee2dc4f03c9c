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

#include "tests/app/WindowFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SimulatedRig.h"

namespace vk::test {
namespace {

using std::chrono::milliseconds;

const Message kCompleted{"Completed.", "OK", kPlainMessage};
Message Ng(const char* text) { return {text, "NG", kExclamationMessage}; }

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
  milliseconds at_least;
  milliseconds below;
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
     milliseconds(0),
     milliseconds(60000)},
    {"AnswersOnlyAt38400",
     At(38400),
     {kCompleted},
     1,
     true,
     milliseconds(500),
     milliseconds(60000)},
    {"LinkSwitchRefused",
     WithFaults(9600, {.corrupt = sim::CorruptByte{kSwitchStatusByte}}),
     {Ng("Connect failed."), Ng("Error-00")},
     0,
     false,
     milliseconds(0),
     milliseconds(100)},
    {"SwitchAnsweredOkInsteadOfCt",
     WithFaults(9600, {.answer_with = sim::AnswerWith{"OK"}}),
     {Ng("Connect failed."), Ng("Error-00")},
     0,
     false,
     milliseconds(0),
     milliseconds(100)},
    {"EraseRefused",
     WithFaults(9600, {.refusals = {sim::RefusePacket{.packet = 0, .times = 1}}}),
     {Ng("Error-00")},
     0,
     false,
     milliseconds(0),
     milliseconds(10000)},
    {"BlockRefusedTenTimes",
     WithFaults(57600, {.refusals = {sim::RefusePacket{.packet = 1, .times = 10}}}),
     {Ng("Error-00")},
     2,
     false,
     milliseconds(1000),
     milliseconds(20000)},
    {"RegionErrorAt9600",
     {.line_speed = 9600, .region = sim::Region::kForeign},
     {Ng("Region error")},
     0,
     false,
     milliseconds(0),
     milliseconds(100)},
    {"UnrecognisedIdentificationReply",
     WithFaults(9600, {.corrupt = sim::CorruptByte{kIdentifyStatusByte}}),
     {Ng("Error-02")},
     0,
     false,
     milliseconds(0),
     milliseconds(100)},
    {"NoAnswerLoaderAt9600Completes",
     InLoaderAt(9600),
     {kCompleted},
     0,
     true,
     milliseconds(1500),
     milliseconds(60000)},
    {"NoAnswerLoaderAt57600Completes",
     InLoaderAt(57600),
     {kCompleted},
     2,
     true,
     milliseconds(1500 + 10000),
     milliseconds(60000)},
    {"NoAnswerAndNoLoader",
     {.faults = {.silent = true}},
     {Ng("Error-01")},
     2,
     false,
     milliseconds(3 * 500 + 2 * 10000),
     milliseconds(3 * 500 + 2 * 10000 + 1)},
};

class StartRunTest : public WindowFixture, public ::testing::WithParamInterface<StartRow> {
 protected:
  // A small image keeps the runs short: three blocks with data, one of them
  // in the middle of the flash.
  void LoadSmallImage() {
    const QString path = folder_.filePath("small.mot");
    std::ofstream(path.toStdString(), std::ios::binary)
        << "S2140800000102030405060708090A0B0C0D0E0F105B\r\n"
           "S2140804001112131415161718191A1B1C1D1E1F2057\r\n"
           "S2060C0000A5A5A3\r\n";
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    Window().Text3_OLEDragDrop(*data);
    ASSERT_TRUE(messages_.Shown().empty());
  }

  int SelectedSpeedOption() {
    for (int option = 0; option < 3; ++option) {
      if (Control<QRadioButton>(QString("optBPS_%1").arg(option))->isChecked()) return option;
    }
    return -1;
  }

  bool FlashHoldsImage() {
    for (int line = MemoryImage::kFirstLine; line < 0xFF00; ++line) {
      if (!Window().Image().LineUsed(line)) continue;
      for (int column = 0; column < MemoryImage::kLineSize; ++column) {
        if (Host().Model().FlashByte(line * 16 + column) != Window().Image().Cell(line, column))
          return false;
      }
    }
    return true;
  }

  QTemporaryDir folder_;
};

TEST_P(StartRunTest, EndsWithItsBoxesAndTheWindowIdle) {
  const StartRow& row = GetParam();
  Build(row.receiver);
  LoadSmallImage();
  Control<QLineEdit>("Text1")->setText("previous");
  Control<QProgressBar>("bar")->setValue(0x9000);

  Window().cmdStart_Click();

  EXPECT_EQ(messages_.Messages(), row.boxes);
  for (const ShownBox& box : messages_.Shown()) {
    EXPECT_FALSE(box.start_enabled) << box.message.text;
    EXPECT_TRUE(box.bar_visible) << box.message.text;
    // The bar starts from its minimum; only programming moves it on.
    if (!row.flash_programmed) EXPECT_EQ(box.bar_value, 0x8000) << box.message.text;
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
  EXPECT_GE(Host().Now().count(), std::chrono::microseconds(row.at_least).count());
  EXPECT_LT(Host().Now().count(), std::chrono::microseconds(row.below).count());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StartRunTest, ::testing::ValuesIn(kStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

class UpdateDriverTest : public StartRunTest {};

TEST_F(UpdateDriverTest, RegionErrorTriesNoOtherSpeedAndErasesNothing) {
  Build({.line_speed = 9600, .region = sim::Region::kForeign});
  Window().cmdStart_Click();
  EXPECT_EQ(Host().Model().AcceptedPackets(), 0);
  for (const sim::WireWrite& write : Host().Writes()) EXPECT_EQ(write.line_speed, 9600);
}

TEST_F(UpdateDriverTest, EmbeddedImageReachesTheFlash) {
  Build(At(57600));
  Window().cmdStart_Click();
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
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ng("Write failed.")});
  EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "80000");

  // With an erased image nothing needs writing and the route completes.
  Build(At(38400));
  Control<QRadioButton>("optBPS_1")->setChecked(true);
  const QString path = folder_.filePath("erased.mot");
  std::ofstream(path.toStdString(), std::ios::binary) << "S205080000FFF3\r\n";
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  Window().Text3_OLEDragDrop(*data);
  Window().cmdMacro_Click(1);
  const Message written{"FLASH Memory writing completed.", "OK", kPlainMessage};
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{written});
  // The macro buttons leave the Start button and the bar alone.
  EXPECT_TRUE(messages_.Shown()[0].start_enabled);
  EXPECT_FALSE(messages_.Shown()[0].bar_visible);
}

TEST_F(UpdateDriverTest, MacroTwoRunsTheSwitchedLoaderRoute) {
  Build(At(57600));
  LoadSmallImage();
  Window().cmdMacro_Click(2);
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{kCompleted});
  EXPECT_TRUE(FlashHoldsImage());
}

// The driver's own result, which no box shows: only a finished loader route
// counts as completed.
class SilentPanel : public PanelView {
 public:
  void SetButtonEnabled(std::string_view, bool) override {}
  void SetBusyPointer(bool) override {}
  void ShowProgressFromMinimum() override {}
  void HideProgress() override {}
  void SelectSpeedOption(int) override {}
  void SetPortReplyText(const std::string&) override {}
};

struct DriverRow {
  const char* name;
  sim::ReceiverOptions receiver;
  int speed_option;
  std::int16_t link_mode;
  std::int16_t result;
  std::vector<std::string> texts;
};

TEST(RunUpdateResult, IsZeroOnlyForAFinishedLoaderRoute) {
  const DriverRow rows[] = {
      {"loader route with switch", At(57600), 2, 2, 0, {"Completed."}},
      {"loader route, receiver in its loader", InLoaderAt(9600), 0, 3, 0, {"Completed."}},
      {"loader route, silent receiver", {.faults = {.silent = true}}, 2, 3, 1, {}},
      {"text route completed", At(38400), 1, 0, 1, {"FLASH Memory writing completed."}},
      {"second text route completed", At(9600), 0, 1, 1, {"FLASH Memory writing completed."}},
      {"unknown mode 4", At(57600), 2, 4, 1, {}},
      {"unknown mode -1", At(57600), 2, -1, 1, {}},
  };
  for (const DriverRow& row : rows) {
    SimulatedRig rig(row.receiver);
    rig.view.speed_option = row.speed_option;
    MessageRecorder recorder;
    SilentPanel panel;
    UpdateRun run(rig.link, rig.flash, rig.view, panel, recorder);
    EXPECT_EQ(run.RunUpdate(row.link_mode), row.result) << row.name;
    EXPECT_EQ(recorder.Texts(), row.texts) << row.name;
    if (row.link_mode == 4 || row.link_mode == -1) {
      EXPECT_TRUE(rig.host.Writes().empty()) << row.name;
      EXPECT_EQ(rig.host.Opens(), 0) << row.name;
    }
  }
}

}  // namespace
}  // namespace vk::test

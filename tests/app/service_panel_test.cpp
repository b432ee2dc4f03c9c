// The service panel: each step button's success value, texts and guard, the
// loader-only update "R", the port-pin command "GO", and the lock-out of
// every other procedure while one talks to the receiver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <functional>

#include "app/ServicePanel.h"
#include "image/FirmwareLines.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SimulatedRig.h"

namespace vk::test {
namespace {

const Message Ok(const char* text) { return {text, "OK", kPlainMessage}; }
const Message Ng(const char* text) { return {text, "NG", kExclamationMessage}; }

// Logs the guard around a step, with the box in between.
class GuardLog : public PanelView {
 public:
  std::vector<std::string> log;
  void SetButtonEnabled(std::string_view button, bool enabled) override {
    log.push_back((enabled ? "enable " : "disable ") + std::string(button));
  }
  void SetBusyPointer(bool busy) override { log.push_back(busy ? "hourglass" : "default pointer"); }
  void ShowProgressFromMinimum() override { log.push_back("show bar"); }
  void HideProgress() override { log.push_back("hide bar"); }
  void SelectSpeedOption(int index) override { log.push_back("speed " + std::to_string(index)); }
  void SetPortReplyText(const std::string& text) override { log.push_back("Text2 " + text); }
};

std::int16_t stub_result = 0;

struct StepRow {
  const char* button;
  std::int16_t success_value;
  std::int16_t other_value;  // a value that must count as failure
  Message success;
  Message failure;
  bool write_step;
};

const StepRow kStepRows[] = {
    {"Command1", 0, 3, Ok("Connected."), Ng("Connect failed."), false},
    {"cmbErase", 0, 4, Ok("Erased."), Ng("Erase failed."), false},
    {"cmbWrite", 0, -1, Ok("Write OK."), Ng("Write failed."), true},
    {"cmbEnd", 0, 2, Ok("Disconnected"), Ng("Disconnect failed."), false},
    {"Command4", 0, 3, Ok("Connected."), Ng("Connect failed."), false},
    {"Command7", 0, 4, Ok("Erased."), Ng("Erase failed."), false},
    {"Command6", 0, 1, Ok("Write completed."), Ng("Write failed."), true},
    {"Command5", 0, 2, Ok("Disconnected."), Ng("Disconnect failed."), false},
    {"Command11", 3, 0, Ok("Connected."), Ng("Connect failed."), false},
    {"Command8", 4, 0, Ok("Erased."), Ng("Erase failed."), false},
    {"Command9", 0, 5, Ok("Write OK."), Ng("Write failed."), true},
    {"Command10", 2, 0, Ok("Disconnected."), Ng("Disconnect failed."), false},
};

TEST(ServiceStepTable, EachButtonJudgesItsResultAndGuardsItself) {
  SimulatedRig rig;
  MessageRecorder recorder;
  GuardLog panel;
  UpdateRun run(rig.link, rig.flash, rig.view, panel, recorder);
  ServicePanel service(rig.link, rig.flash, run, panel, recorder);
  recorder.on_show = [&](const Message&) { panel.log.push_back("box"); };
  for (const StepRow& row : kStepRows) {
    const ServiceStep* step = FindServiceStep(row.button);
    ASSERT_NE(step, nullptr) << row.button;
    ServiceStep stubbed = *step;
    stubbed.operation = [](RadioLink&, FlashProgrammer&) { return stub_result; };
    const std::string button = row.button;
    const std::vector<std::string> guard =
        row.write_step ? std::vector<std::string>{"hourglass", "box", "default pointer"}
                       : std::vector<std::string>{"disable " + button, "box", "enable " + button};
    for (const auto& [result, expected] :
         {std::pair{row.success_value, row.success}, std::pair{row.other_value, row.failure}}) {
      recorder.shown.clear();
      panel.log.clear();
      stub_result = result;
      service.RunStep(stubbed);
      EXPECT_EQ(recorder.shown, std::vector<Message>{expected}) << button << " result " << result;
      EXPECT_EQ(panel.log, guard) << button;
    }
  }
  EXPECT_EQ(FindServiceStep("Command3"), nullptr);
}

TEST(PortReply, NamesThePinStateOrReportsTheStatus) {
  const std::pair<std::int16_t, const char*> rows[] = {{0, "OK"},     {1, "NG"},     {9, "L出力"},
                                                       {10, "H出力"}, {11, "L入力"}, {12, "H入力"},
                                                       {8, "???"},    {13, "???"},   {2, "???"}};
  for (const auto& [code, text] : rows) EXPECT_EQ(PortReplyText(code), text) << code;
}

class ServicePanelTest : public WindowFixture {
 protected:
  QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
};

// A click on each step button sends exactly what its operation sends when
// called directly with the button's arguments on an identical receiver and
// image: the button is wired to its row, and the row to the right operation.
TEST_F(ServicePanelTest, EachButtonSendsWhatItsOperationSends) {
  using Operation = std::function<std::int16_t(RadioLink&, FlashProgrammer&)>;
  const std::pair<const char*, Operation> rows[] = {
      {"Command1", [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(0); }},
      {"cmbErase",
       [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("ERASE", 0, 0); }},
      {"cmbWrite", [](RadioLink&, FlashProgrammer& f) { return f.WriteImageLines(0); }},
      {"cmbEnd", [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("END", 0, 0); }},
      {"Command4", [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(1); }},
      {"Command7",
       [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("ERASE", 1, 0); }},
      {"Command6", [](RadioLink&, FlashProgrammer& f) { return f.WriteImageLines(1); }},
      {"Command5",
       [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("END", 1, 0); }},
      {"Command11", [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(2); }},
      {"Command8", [](RadioLink&, FlashProgrammer& f) { return f.BootErase(); }},
      {"Command9", [](RadioLink&, FlashProgrammer& f) { return f.BootProgram(); }},
      {"Command10", [](RadioLink&, FlashProgrammer& f) { return f.BootFinish(); }},
  };
  const auto wire = [](const std::vector<sim::WireWrite>& writes) {
    std::vector<std::pair<int, Bytes>> sent;
    for (const sim::WireWrite& write : writes) sent.emplace_back(write.line_speed, write.bytes);
    return sent;
  };
  auto lines = std::make_unique<FirmwareLines>();
  for (const auto& [button, operation] : rows) {
    Build({.line_speed = 38400});
    Control<QRadioButton>("optBPS_1")->setChecked(true);
    Button(button)->click();
    ASSERT_EQ(messages_.Shown().size(), 1u) << button;

    SimulatedRig rig({.line_speed = 38400});
    rig.view.speed_option = 1;
    BuildStartupImage(rig.image, *lines);
    operation(rig.link, rig.flash);
    // No line of an image reaches a line frame, so the write steps fail
    // before sending; their progress text still tells them apart.
    ASSERT_FALSE(rig.host.Writes().empty() && rig.view.StatusText().empty()) << button;
    EXPECT_EQ(wire(Host().Writes()), wire(rig.host.Writes())) << button;
    EXPECT_EQ(Control<QLineEdit>("Text1")->text().toStdString(), rig.view.StatusText()) << button;
  }
}

TEST_F(ServicePanelTest, LoaderStepsTalkToTheReceiver) {
  Build({.line_speed = 57600, .start_in_loader = true});
  Window().Command8_Click();
  Window().Command9_Click();
  Window().Command10_Click();
  EXPECT_EQ(messages_.Messages(),
            (std::vector<Message>{Ok("Erased."), Ok("Write OK."), Ok("Disconnected.")}));
  // The erase button is disabled while its box is open; the write button
  // stays enabled and shows the hourglass instead.
  EXPECT_TRUE(messages_.Shown()[0].disabled_buttons.contains("Command8"));
  EXPECT_FALSE(messages_.Shown()[0].hourglass);
  EXPECT_FALSE(messages_.Shown()[1].disabled_buttons.contains("Command9"));
  EXPECT_TRUE(messages_.Shown()[1].hourglass);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (const char* name : {"Command8", "Command9", "Command10"})
    EXPECT_TRUE(Button(name)->isEnabled());
}

TEST_F(ServicePanelTest, ConnectSwitchesToTheLoaderAndSilenceFails) {
  Build({.line_speed = 57600});
  Window().Command11_Click();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Connected.")});
  EXPECT_TRUE(Host().Model().InLoader());

  // "OK" means success to the text-route connect buttons, not to this one.
  Build({.line_speed = 57600, .faults = {.answer_with = sim::AnswerWith{"OK"}}});
  Window().Command11_Click();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ng("Connect failed.")});

  Build({.faults = {.silent = true}});
  Window().Command8_Click();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ng("Erase failed.")});
  EXPECT_TRUE(Button("Command8")->isEnabled());
}

TEST_F(ServicePanelTest, LoaderOnlyUpdateShowsTheBarAndKeepsTheSpeed) {
  Build({.line_speed = 57600, .start_in_loader = true});
  Control<QProgressBar>("bar")->setValue(0x9000);
  Window().Command3_Click();
  ASSERT_EQ(messages_.Messages(), std::vector<Message>{Ok("Completed.")});
  const ShownBox& box = messages_.Shown()[0];
  EXPECT_TRUE(box.bar_visible);
  EXPECT_FALSE(box.start_enabled);
  EXPECT_TRUE(box.disabled_buttons.contains("Command3"));
  EXPECT_TRUE(Button("cmdStart")->isEnabled());
  EXPECT_TRUE(Button("Command3")->isEnabled());
  EXPECT_FALSE(Control<QProgressBar>("bar")->isVisibleTo(&Window()));
  EXPECT_TRUE(Control<QRadioButton>("optBPS_2")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "Completed.");
}

TEST_F(ServicePanelTest, LoaderOnlyUpdateFailsSilently) {
  Build({.faults = {.silent = true}});
  Window().Command3_Click();
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_TRUE(Button("cmdStart")->isEnabled());
  EXPECT_FALSE(Control<QProgressBar>("bar")->isVisibleTo(&Window()));
}

// "GO" sends at the speed applied last: with "57600" selected that is the
// port's start-up 38400, where this receiver listens.
TEST_F(ServicePanelTest, PortControlWritesTheReplyIntoText2) {
  struct Row {
    const char* pin;
    const char* option;
    const char* shown;
  };
  Build({.line_speed = 38400});
  for (const Row& row :
       {Row{"01", "port_3", "L入力"}, Row{"01", "port_1", "H出力"}, Row{"01", "port_3", "H出力"},
        Row{"02", "port_0", "L出力"}, Row{"7", "port_3", "???"}}) {
    Control<QLineEdit>("txtPinNumber")->setText(row.pin);
    Control<QRadioButton>(row.option)->setChecked(true);
    Window().Command2_Click();
    EXPECT_EQ(Control<QLineEdit>("Text2")->text(), row.shown) << row.pin << " " << row.option;
    EXPECT_TRUE(Button("Command2")->isEnabled());
  }
  EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(ServicePanelTest, PortControlWithoutAnswerShowsQuestionMarks) {
  Build({.faults = {.silent = true}});
  Control<QLineEdit>("txtPinNumber")->setText("01");
  Window().Command2_Click();
  EXPECT_EQ(Control<QLineEdit>("Text2")->text(), "???");
  EXPECT_TRUE(messages_.Shown().empty());
}

// While a run waits for the receiver, nothing else may start on the port,
// and a file load would change the image under the programming step.
TEST_F(ServicePanelTest, NothingElseStartsWhileARunTalksToTheReceiver) {
  Build({.line_speed = 57600, .start_in_loader = true});
  auto file = std::make_unique<QMimeData>();
  file->setUrls({QUrl::fromLocalFile("/nonexistent/other.mot")});
  DuringNextWait([&] {
    ASSERT_TRUE(Window().LinkBusy());
    Window().cmdStart_Click();
    Window().Command8_Click();
    Window().cmbWrite_Click();
    Window().Command3_Click();
    Window().cmdMacro_Click(2);
    Window().Command2_Click();
    Window().Text3_OLEDragDrop(*file);
  });
  Window().Command3_Click();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Completed.")});
  EXPECT_EQ(Control<QLineEdit>("Text2")->text(), "Text2");
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), "");
  EXPECT_FALSE(Window().LinkBusy());
  // Free again once the run is over.
  Window().Command8_Click();
  EXPECT_EQ(messages_.Shown().size(), 2u);
}

TEST_F(ServicePanelTest, PortChosenDuringARunTakesEffectAtTheNextOpening) {
  Build({.line_speed = 57600, .start_in_loader = true});
  DuringNextWait([&] { Window().mnuCom_Click(2); });
  Window().Command8_Click();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Erased.")});
  Window().Command10_Click();
  EXPECT_EQ(messages_.Messages().back(), Ng("Disconnect failed."));
}

// Closing the window in the middle of a run ends the run at its next wait,
// shows no further box, leaves the port closed and then closes the window.
TEST_F(ServicePanelTest, ClosingDuringARunEndsItAndThenCloses) {
  Build({.line_speed = 57600});
  ShowWindow();
  DuringNextWait([&] { Window().close(); });
  Window().cmdStart_Click();
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_FALSE(Window().isVisible());
  EXPECT_FALSE(Host().Port().IsOpen());
  EXPECT_FALSE(Window().LinkBusy());
  EXPECT_EQ(Host().Model().AcceptedPackets(), 0);
}

}  // namespace
}  // namespace vk::test

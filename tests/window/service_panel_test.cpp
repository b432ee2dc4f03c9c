// The service panel: each step button's success value, texts and guard, the
// loader-only update "R", the port-pin command "GO", and the lock-out of
// every other procedure while one talks to the receiver.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <functional>

#include "engine/ServicePanel.h"
#include "image/FirmwareLines.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SimulatedRig.h"
#include "tests/window/WindowFixture.h"

namespace vk::test {
namespace {

Message Ok(const char* text) { return {text, "OK", kPlainMessage}; }
Message Ng(const char* text, std::string cause = {}) {
  return {text, "NG", kExclamationMessage, std::move(cause)};
}

// Logs the guard around a step, with the box in between.
class GuardLog : public PanelView {
 public:
  std::vector<std::string> log;
  void SetButtonEnabled(Button button, bool enabled) override {
    log.push_back((enabled ? "enable " : "disable ") + std::to_string(static_cast<int>(button)));
  }
  void SetRunning(bool running) override { log.push_back(running ? "running" : "idle"); }
  void SetBusyPointer(bool busy) override { log.push_back(busy ? "hourglass" : "default pointer"); }
  void ShowProgressFromMinimum() override { log.push_back("show bar"); }
  void HideProgress() override { log.push_back("hide bar"); }
  void SetStatusText(const std::string& text) override { log.push_back("Text1 " + text); }
  void SetPortReplyText(const std::string& text) override { log.push_back("Text2 " + text); }
  std::string PinText() const override { return ""; }
  PinRequest SelectedPinRequest() const override { return PinRequest::kRead; }
  LineSpeed SelectedSpeed() const override { return LineSpeed::k57600; }
};

ReplyCode stub_result = kReplyOk;

Bytes Wire(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One row per step button: its control, its key, the result it takes as
// success and one it does not, its boxes, whether it is a write step, and the
// first bytes a click puts on the wire (golden), against a receiver at
// 38400 bit/s with "38400" selected. The write steps send nothing: no line of
// an image reaches a line frame.
struct StepRow {
  const char* control;
  Button button;
  ReplyCode success_value;
  ReplyCode other_value;
  Message success;
  Message failure;
  bool write_step;
  std::string_view first_bytes;
};

using namespace std::string_view_literals;

// clang-format off
const StepRow kStepRows[] = {
    {"Command1",  Button::kOpenTextLink,     kReplyOk, kReplyCt,        Ok("Connected."),       Ng("Connect failed."),    false, "QZ~E\r"sv},
    {"cmbErase",  Button::kTextErase,        kReplyOk, kReplyBe,        Ok("Erased."),          Ng("Erase failed."),      false, "\x01\x01\r\n\0\0"sv},
    {"cmbWrite",  Button::kTextWrite,        kReplyOk, kProcedureError, Ok("Write OK."),        Ng("Write failed."),      true,  ""sv},
    {"cmbEnd",    Button::kTextEnd,          kReplyOk, kReplyEd,        Ok("Disconnected"),     Ng("Disconnect failed."), false, "\0\0\r\n\0\0"sv},
    {"Command4",  Button::kOpenPrefixedLink, kReplyOk, kReplyCt,        Ok("Connected."),       Ng("Connect failed."),    false, "FL\r"sv},
    {"Command7",  Button::kPrefixedErase,    kReplyOk, kReplyBe,        Ok("Erased."),          Ng("Erase failed."),      false, "CL~\x01\x01\r\n"sv},
    {"Command6",  Button::kPrefixedWrite,    kReplyOk, kReplyNg,        Ok("Write completed."), Ng("Write failed."),      true,  ""sv},
    {"Command5",  Button::kPrefixedEnd,      kReplyOk, kReplyEd,        Ok("Disconnected."),    Ng("Disconnect failed."), false, "CL~\0\0\r\n"sv},
    {"Command11", Button::kSwitchToLoader,   kReplyCt, kReplyOk,        Ok("Connected."),       Ng("Connect failed."),    false, "QZ~FLASH\r"sv},
    {"Command8",  Button::kLoaderErase,      kReplyBe, kReplyOk,        Ok("Erased."),          Ng("Erase failed."),      false, "\xFF\xFE" "BE\x00\x0F\xEF\xFE"sv},
    {"Command9",  Button::kLoaderProgram,    kReplyOk, kReplyPg,        Ok("Write OK."),        Ng("Write failed."),      true,  "\xFF\xFE" "PG\x08\x00\x00"sv},
    {"Command10", Button::kLoaderFinish,     kReplyEd, kReplyOk,        Ok("Disconnected."),    Ng("Disconnect failed."), false, "\xFF\xFE" "ED\xFF\xFF"sv},
};
// clang-format on

TEST(ServiceStepTable, EachButtonJudgesItsResultAndGuardsItself) {
  SimulatedRig rig;
  MessageRecorder recorder;
  GuardLog panel;
  UpdateRun run(rig.link, rig.flash, rig.events);
  ServicePanel service(rig.link, rig.flash, run, panel, recorder);
  recorder.on_show = [&](const Message&) { panel.log.push_back("box"); };
  for (const StepRow& row : kStepRows) {
    const ServiceStep* step = FindServiceStep(row.button);
    ASSERT_NE(step, nullptr) << row.control;
    ServiceStep stubbed = *step;
    stubbed.operation = [](RadioLink&, FlashProgrammer&) { return stub_result; };
    const std::string key = std::to_string(static_cast<int>(row.button));
    const std::vector<std::string> guard =
        row.write_step ? std::vector<std::string>{"hourglass", "show bar", "box", "hide bar",
                                                  "default pointer"}
                       : std::vector<std::string>{"disable " + key, "box", "enable " + key};
    for (const auto& [result, expected] :
         {std::pair{row.success_value, row.success}, std::pair{row.other_value, row.failure}}) {
      recorder.shown.clear();
      panel.log.clear();
      stub_result = result;
      service.RunStep(stubbed);
      EXPECT_EQ(recorder.shown, std::vector<Message>{expected})
          << row.control << " result " << result;
      EXPECT_EQ(panel.log, guard) << row.control;
    }
  }
  EXPECT_EQ(FindServiceStep(Button::kLoaderOnlyUpdate), nullptr);
  EXPECT_EQ(FindServiceStep(Button::kStart), nullptr);
}

TEST(PortReply, NamesThePinStateOrReportsTheStatus) {
  const std::pair<std::int16_t, const char*> rows[] = {{0, "OK"},     {1, "NG"},     {9, "L出力"},
                                                       {10, "H出力"}, {11, "L入力"}, {12, "H入力"},
                                                       {8, "???"},    {13, "???"},   {2, "???"}};
  for (const auto& [code, text] : rows)
    EXPECT_EQ(PortReplyText(static_cast<ReplyCode>(code)), text) << code;
}

class ServicePanelTest : public WindowFixture {
 protected:
  QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
};

// A click on each step button puts its golden first bytes on the wire, at
// the selected speed: the control is wired to its row, and the row to the
// right operation with the right route.
TEST_F(ServicePanelTest, EachButtonSendsItsFirstBytes) {
  for (const StepRow& row : kStepRows) {
    Build({.line_speed = 38400});
    Control<QRadioButton>("optBPS_1")->setChecked(true);
    Button(row.control)->click();
    FinishRun();
    ASSERT_EQ(messages_.Shown().size(), 1u) << row.control;
    const Bytes golden = Wire(row.first_bytes);
    if (golden.empty()) {
      EXPECT_TRUE(Host().Writes().empty()) << row.control;
      EXPECT_EQ(Control<QLineEdit>("Text1")->text(), "80000") << row.control;
      continue;
    }
    ASSERT_FALSE(Host().Writes().empty()) << row.control;
    const Bytes& first = Host().Writes().front().bytes;
    ASSERT_GE(first.size(), golden.size()) << row.control;
    EXPECT_EQ(Bytes(first.begin(), first.begin() + static_cast<long>(golden.size())), golden)
        << row.control;
    EXPECT_EQ(Host().Writes().front().line_speed, 38400) << row.control;
  }
}

TEST_F(ServicePanelTest, LoaderStepsTalkToTheReceiver) {
  Build({.line_speed = 57600, .start_in_loader = true});
  Window().ServiceStep_Click(Button::kLoaderErase);
  FinishRun();
  Window().ServiceStep_Click(Button::kLoaderProgram);
  FinishRun();
  Window().ServiceStep_Click(Button::kLoaderFinish);
  FinishRun();
  EXPECT_EQ(messages_.Messages(),
            (std::vector<Message>{Ok("Erased."), Ok("Write OK."), Ok("Disconnected.")}));
  // Every step's button waits with the others while its box is open; the
  // write step shows the hourglass and its progress on the bar besides.
  EXPECT_TRUE(messages_.Shown()[0].disabled_buttons.contains("Command8"));
  EXPECT_FALSE(messages_.Shown()[0].hourglass);
  EXPECT_FALSE(messages_.Shown()[0].bar_visible);
  EXPECT_TRUE(messages_.Shown()[1].disabled_buttons.contains("Command9"));
  EXPECT_TRUE(messages_.Shown()[1].hourglass);
  EXPECT_TRUE(messages_.Shown()[1].bar_visible);
  EXPECT_EQ(messages_.Shown()[1].bar_value, 0xFEC0);  // the last block below the top block
  EXPECT_FALSE(Control<QProgressBar>("bar")->isVisibleTo(&Window()));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (const char* name : {"Command8", "Command9", "Command10"})
    EXPECT_TRUE(Button(name)->isEnabled());
}

TEST_F(ServicePanelTest, ConnectSwitchesToTheLoaderAndSilenceFails) {
  Build({.line_speed = 57600});
  Window().ServiceStep_Click(Button::kSwitchToLoader);
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Connected.")});
  EXPECT_TRUE(Host().Model().InLoader());

  // "OK" means success to the text-route connect buttons, not to this one.
  Build({.line_speed = 57600, .faults = {.answer_with = sim::AnswerWith{"OK"}}});
  Window().ServiceStep_Click(Button::kSwitchToLoader);
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ng("Connect failed.")});

  Build({.faults = {.silent = true}});
  Window().ServiceStep_Click(Button::kLoaderErase);
  FinishRun();
  EXPECT_EQ(messages_.Messages(),
            std::vector<Message>{Ng(
                "Erase failed.",
                "Nothing answered on COM1 at 57600 bit/s. Check that the receiver is switched on "
                "and its cable plugged in at both ends, and that COM1 is the receiver's adapter "
                "(the port menu shows where each port leads).")});
  EXPECT_TRUE(Button("Command8")->isEnabled());
}

TEST_F(ServicePanelTest, LoaderOnlyUpdateShowsTheBarAndKeepsTheSpeed) {
  Build({.line_speed = 57600, .start_in_loader = true});
  Control<QProgressBar>("bar")->setValue(0x9000);
  Window().LoaderOnlyUpdate_Click();
  FinishRun();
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
  Window().LoaderOnlyUpdate_Click();
  FinishRun();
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
    Window().PortControl_Click();
    FinishRun();
    EXPECT_EQ(Control<QLineEdit>("Text2")->text(), row.shown) << row.pin << " " << row.option;
    EXPECT_TRUE(Button("Command2")->isEnabled());
  }
  EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(ServicePanelTest, PortControlWithoutAnswerShowsQuestionMarks) {
  Build({.faults = {.silent = true}});
  Control<QLineEdit>("txtPinNumber")->setText("01");
  Window().PortControl_Click();
  FinishRun();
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
    Window().ServiceStep_Click(Button::kLoaderErase);
    Window().ServiceStep_Click(Button::kTextWrite);
    Window().LoaderOnlyUpdate_Click();
    Window().cmdMacro_Click(2);
    Window().PortControl_Click();
    Window().Text3_OLEDragDrop(*file);
  });
  Window().LoaderOnlyUpdate_Click();
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Completed.")});
  EXPECT_EQ(Control<QLineEdit>("Text2")->text(), "Text2");
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), "");
  EXPECT_FALSE(Window().LinkBusy());
  // Free again once the run is over.
  Window().ServiceStep_Click(Button::kLoaderErase);
  FinishRun();
  EXPECT_EQ(messages_.Shown().size(), 2u);
}

// While any run goes on, every control whose press would be ignored looks
// disabled, and all of them are enabled again after it; the port menu stays
// live, for the next run.
TEST_F(ServicePanelTest, ControlsThatWouldBeIgnoredLookDisabledDuringARun) {
  const QStringList run_controls = {
      "cmdStart",  "Command1", "cmbErase", "cmbWrite",    "cmbEnd",     "Command4",
      "Command7",  "Command6", "Command5", "Command11",   "Command8",   "Command9",
      "Command10", "Command3", "Command2", "cmdMacro_0",  "cmdMacro_1", "cmdMacro_2",
      "optBPS_0",  "optBPS_1", "optBPS_2", "txtPinNumber"};
  const auto enabled = [&] {
    QStringList names;
    for (const QString& name : run_controls)
      if (Control<QWidget>(name)->isEnabled()) names << name;
    return names;
  };
  for (const char* pressed : {"cmdStart", "Command8", "Command2"}) {
    Build({.line_speed = 57600, .start_in_loader = true});
    QStringList enabled_during_run;
    bool port_menu_live = false;
    DuringNextWait([&] {
      enabled_during_run = enabled();
      port_menu_live = Control<QAction>("mnuCom_2")->isEnabled();
    });
    Button(pressed)->click();
    FinishRun();
    EXPECT_EQ(enabled_during_run, QStringList()) << pressed;
    EXPECT_TRUE(port_menu_live) << pressed;
    EXPECT_EQ(enabled(), run_controls) << pressed;
  }
}

// The port checked when a step starts serves the whole step; one chosen
// meanwhile serves the next.
TEST_F(ServicePanelTest, PortChosenDuringAStepServesTheNextStep) {
  Build({.line_speed = 57600, .start_in_loader = true});
  DuringNextWait([&] { Window().mnuCom_Click(2); });
  Window().ServiceStep_Click(Button::kLoaderErase);
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>{Ok("Erased.")});
  Window().ServiceStep_Click(Button::kLoaderFinish);
  FinishRun();
  EXPECT_EQ(messages_.Messages().back().text, "Disconnect failed.");
  EXPECT_EQ(Host().Port().PortName(), "COM2");
}

// Closing the window in the middle of a run ends the run at its next wait,
// shows no further box, leaves the port closed and then closes the window.
TEST_F(ServicePanelTest, ClosingDuringARunEndsItAndThenCloses) {
  Build({.line_speed = 57600});
  ShowWindow();
  DuringNextWait([&] { Window().close(); });
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_FALSE(Window().isVisible());
  EXPECT_FALSE(Host().Port().IsOpen());
  EXPECT_FALSE(Window().LinkBusy());
  EXPECT_EQ(Host().Model().AcceptedPackets(), 0);
}

}  // namespace
}  // namespace vk::test

// The window while a run goes on and after it, over the simulated receiver:
// the status line through a whole run, the log file of the run, closing the
// window during a write, and the port of a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <chrono>
#include <ostream>

#include "engine/CloseQuestion.h"
#include "tests/window/WindowFixture.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace vk::test {
namespace {

// Every text the status line shows, in order.
class StatusLineRecorder : public QObject {
 public:
  explicit StatusLineRecorder(QLabel* line) : line_(line) { line->installEventFilter(this); }
  QStringList texts;

 protected:
  // The line's full text is its tooltip; the shown text may be cut short.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == line_ && event->type() == QEvent::ToolTipChange) texts << line_->toolTip();
    return false;
  }

 private:
  QLabel* line_;
};

class WindowRunTest : public WindowFixture {
 protected:
  // The log's lines without their time stamps.
  QStringList LogLines() const {
    QStringList lines;
    const QDir folder(log_folder_);
    for (const QString& name : folder.entryList(QDir::Files)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        lines << line.mid(QStringLiteral("HH:mm:ss.zzz ").size());
    }
    return lines;
  }
  static QStringList Matching(const QStringList& lines, const QString& pattern) {
    return lines.filter(QRegularExpression(pattern));
  }
};

TEST_F(WindowRunTest, StatusLineFollowsTheRunAndKeepsItsOutcome) {
  Build({.line_speed = 9600});
  LoadSmallImage();
  StatusLineRecorder status(Control<QLabel>("runStatus"));
  Window().cmdStart_Click();
  FinishRun();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  // At 9600 bit/s a block takes 1.08 s on the line: 3.2, 2.2 and 1.1 s left.
  EXPECT_EQ(
      status.texts,
      QStringList({"Starting", "Trying 9600 bit/s", "Switching to loader", "Erasing", "Writing",
                   "Block 1/3, 0:04 left", "Block 2/3, 0:03 left", "Block 3/3, 0:02 left",
                   "Block 3/3, 0:00 left", "Finishing", "Completed. COM1, 0:05"}))
      << status.texts.join(" | ").toStdString();
  // The box came up with the outcome already on the status line.
  EXPECT_EQ(messages_.Shown()[0].message.text, "Completed.");
  // The outcome stays until the next run.
  Window().mnuCom_Click(3);
  EXPECT_EQ(Control<QLabel>("runStatus")->toolTip(), "Completed. COM1, 0:05");
}

TEST_F(WindowRunTest, LogHoldsEveryExchangeEveryRetryAndTheOutcome) {
  devices_[1] = "/dev/ttyUSB0";
  pseudo_terminals_.insert("/dev/ttyUSB0");  // no stand-in question
  Build({.line_speed = 9600, .faults = {.refusals = {sim::RefusePacket{.packet = 2, .times = 2}}}});
  LoadSmallImage();
  Window().cmdStart_Click();
  FinishRun();
  ASSERT_EQ(messages_.Messages().size(), 1u);

  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("==== Start - vk-n52-update " VK_VERSION ", Qt "))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("image: small.mot, 3 records, sum ")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "port: COM1 -> /dev/ttyUSB0");
  QStringList names;
  for (const QString& line : Matching(lines, "^(exchange|retry \\d+): "))
    names << line.section(": ", 1).section(" at ", 0, 0);
  EXPECT_EQ(names,
            QStringList({"identify", "switch to loader", "erase packet", "program block 0x80000",
                         "program block 0x80400", "program block 0x80400", "program block 0x80400",
                         "program block 0xC0000", "finish packet"}));
  const QStringList retries = Matching(lines, "^retry ");
  ASSERT_EQ(retries.size(), 2);
  EXPECT_TRUE(
      retries[0].startsWith("retry 2: program block 0x80400 at 9600 bit/s: out 1032, in 1036"))
      << retries[0].toStdString();
  EXPECT_TRUE(retries[1].startsWith("retry 3: ")) << retries[1].toStdString();
  EXPECT_EQ(Matching(lines, "^exchange: identify at 9600 bit/s: out 11, in 17, result 0 \\(OK\\), ")
                .size(),
            1);
  EXPECT_EQ(lines.last(), "outcome: Completed. after 0:08");
}

TEST_F(WindowRunTest, LogOfAFailedRunEndsWithItsBoxesAndCause) {
  Build({.faults = {.silent = true}});
  Window().cmdStart_Click();
  FinishRun();
  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[lines.size() - 2], "outcome: Error-01 after 0:22");
  EXPECT_EQ(lines.last().toStdString(), "cause: " + messages_.Messages()[0].detail);
  // Three identification attempts and the erase packet at two speeds.
  EXPECT_EQ(Matching(lines, "^exchange: identify ").size(), 3);
  EXPECT_EQ(Matching(lines, "^exchange: erase packet ").size(), 2);
}

// Closing while the flash is written asks; "Keep going" lets the run finish
// as if nothing had happened.
TEST_F(WindowRunTest, ClosingDuringProgrammingAsksAndKeepGoingCompletes) {
  Build({.line_speed = 57600});
  ShowWindow();
  messages_.answer = false;  // "Keep going"
  AfterPackets(2, [&] { Window().close(); });
  Window().cmdStart_Click();
  FinishRun();
  ASSERT_EQ(messages_.asked.size(), 1u);
  EXPECT_EQ(messages_.asked[0], StopWritingQuestion());
  EXPECT_EQ(messages_.Messages(), std::vector<Message>({{"Completed.", "OK", kPlainMessage}}));
  EXPECT_TRUE(FlashHoldsImage());
  EXPECT_TRUE(Window().isVisible());
}

// "Stop" is what closing did before: the run ends at its next wait without
// another box, the port is closed, and the window closes.
TEST_F(WindowRunTest, ClosingDuringProgrammingAndStoppingEndsTheRunAndCloses) {
  Build({.line_speed = 57600});
  ShowWindow();
  messages_.answer = true;  // "Stop"
  AfterPackets(2, [&] { Window().close(); });
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_EQ(messages_.asked.size(), 1u);
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_FALSE(Window().isVisible());
  EXPECT_FALSE(Host().Port().IsOpen());
  EXPECT_LT(Host().Model().AcceptedPackets(), 10);
}

TEST_F(WindowRunTest, ClosingWhileIdleOrSearchingDoesNotAsk) {
  ShowWindow();
  Window().close();
  EXPECT_FALSE(Window().isVisible());

  Build({.faults = {.silent = true}});
  ShowWindow();
  DuringNextWait([&] { Window().close(); });  // the first wait: identification at 9600
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_TRUE(messages_.asked.empty());
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_FALSE(Window().isVisible());
}

// The port menu is live during a run: a port chosen while programming is
// checked at once and serves the next run; this one finishes where it began.
TEST_F(WindowRunTest, PortChosenDuringARunServesOnlyTheNextRun) {
  Build({.line_speed = 57600});
  LoadSmallImage();
  devices_[1] = "/dev/pts/7";
  pseudo_terminals_.insert("/dev/pts/7");
  auto* menu = Control<QMenu>("mnuPort");
  QStringList items_during_run;
  AfterPackets(2, [&] {
    Window().mnuCom_Click(2);
    emit menu->aboutToShow();
    for (const QAction* item : menu->actions().mid(0, 2)) items_during_run << item->text();
  });
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>({{"Completed.", "OK", kPlainMessage}}));
  // The check mark stands on the next run's port; the run's port says so.
  EXPECT_EQ(items_during_run, QStringList({"COM1\tpts/7, this run", "COM2\tno device"}));
  EXPECT_TRUE(menu->actions().at(1)->isChecked());
  EXPECT_TRUE(FlashHoldsImage());
  EXPECT_FALSE(Host().Model().InLoader());
  EXPECT_EQ(Host().Port().PortName(), "COM1");

  messages_.Clear();
  Window().cmdStart_Click();  // COM2 does not open
  FinishRun();
  EXPECT_EQ(Host().Port().PortName(), "COM2");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Error-02");
}

// The status bar says at all times which port the next run opens, where it
// leads now, and the speed of the service steps: after a port is chosen,
// another speed option, an adapter plugged in (seen when the menu opens),
// and during a run, where a port chosen serves the next run.
TEST_F(WindowRunTest, StatusBarNamesTheNextRunsPortDeviceAndSpeed) {
  const auto tip = [&] { return Control<QLabel>("nextRun")->toolTip(); };
  const auto next = [](const char* port, const char* device, int speed) {
    return QString("Next run: %1, %2; service steps at %3 bit/s").arg(port, device).arg(speed);
  };
  EXPECT_EQ(tip(), next("COM1", "no device", 57600));
  devices_[3] = "/dev/ttyUSB0";
  Window().mnuCom_Click(3);
  EXPECT_EQ(tip(), next("COM3", "/dev/ttyUSB0", 57600));
  Control<QRadioButton>("optBPS_0")->setChecked(true);
  EXPECT_EQ(tip(), next("COM3", "/dev/ttyUSB0", 9600));
  devices_[3] = "/dev/ttyUSB1";
  emit Control<QMenu>("mnuPort")->aboutToShow();
  EXPECT_EQ(tip(), next("COM3", "/dev/ttyUSB1", 9600));

  Build({.line_speed = 38400});
  devices_ = {{1, "/dev/pts/7"}};
  pseudo_terminals_ = {"/dev/pts/7"};
  LoadSmallImage();
  QString during_run;
  AfterPackets(1, [&] {
    Window().mnuCom_Click(2);
    during_run = tip();
  });
  Window().cmdStart_Click();
  FinishRun();
  // The speed search left 38400 selected, the speed of the next steps.
  EXPECT_EQ(during_run, next("COM2", "no device", 38400));
  EXPECT_EQ(tip(), next("COM2", "no device", 38400));
}

// At the start-up size every line of the status bar shows a whole form of
// its text, never a cut one: with a long port and device, a file loaded,
// during programming and after a failed step.
TEST_F(WindowRunTest, StatusLinesAreNotCutAtTheStartUpSize) {
  Build({.line_speed = 57600, .start_in_loader = true});
  devices_ = {{1, "/dev/pts/7"}, {16, "/dev/ttyUSB10"}};
  pseudo_terminals_ = {"/dev/pts/7"};
  ShowWindow();
  QStringList cut;
  const auto look = [&](const char* when) {
    for (const char* name : {"runStatus", "nextRun", "imageSource"}) {
      const auto* label = Control<QLabel>(name);
      const bool fits =
          label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
      if (label->text().contains(QChar(0x2026)) || !fits || label->text().isEmpty())
        cut << QString("%1: %2 \"%3\"").arg(when, name, label->text());
    }
  };
  look("start-up");
  Window().mnuCom_Click(16);
  look("COM16 chosen");
  Window().mnuCom_Click(1);
  LoadSmallImage();
  look("file loaded");
  AfterPackets(2, [&] { look("programming"); });
  Control<QPushButton>("Command9")->click();
  FinishRun();
  look("after Write");
  Build({.faults = {.silent = true}});
  ShowWindow();
  Control<QPushButton>("Command10")->click();
  FinishRun();
  look("after a failed Disconnect");
  EXPECT_EQ(cut, QStringList());
  EXPECT_EQ(Control<QLabel>("runStatus")->toolTip(), "Disconnect failed. COM1, 1:40");
}

// The log states what happened. A box open for 25 s is no part of a step's
// time, nor of a Start run's; the step is named in the user's words.
TEST_F(WindowRunTest, LogLeavesOutTheTimeBoxesWereOpen) {
  Build({.line_speed = 57600, .start_in_loader = true});
  LoadSmallImage();
  messages_.on_show = [&](const Message&) { Host().Idle(std::chrono::seconds(25)); };
  Control<QPushButton>("Command8")->click();
  FinishRun();
  Window().LoaderOnlyUpdate_Click();
  FinishRun();
  const QStringList lines = LogLines();
  EXPECT_EQ(
      Matching(lines, "^(====|outcome)"),
      QStringList(
          {"==== service step Erase - vk-n52-update " VK_VERSION ", Qt " + QString(qVersion()),
           "outcome: Erased. after 0:00",
           "==== loader-only update (R) - vk-n52-update " VK_VERSION ", Qt " + QString(qVersion()),
           "outcome: Completed. after 0:01"}));
  EXPECT_EQ(Control<QLabel>("runStatus")->toolTip(), "Completed. COM1, 0:01");
}

// A port that never opened had no exchange: the log shows none, only the
// outcome and the port's cause.
TEST_F(WindowRunTest, PortThatNeverOpenedLogsNoExchange) {
  Window().mnuCom_Click(2);  // the receiver listens on COM1
  Window().cmdStart_Click();
  FinishRun();
  const QStringList lines = LogLines();
  EXPECT_EQ(Matching(lines, "^(exchange|retry)"), QStringList());
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[lines.size() - 2].startsWith("outcome: ")) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.last().startsWith("cause: ")) << lines.last().toStdString();
}

// The user's Stop is logged as such, with where the run was and the state
// it left the receiver in; the exchange it cut short shows the bytes that
// really left: none, the port was shut before the packet went out.
TEST_F(WindowRunTest, LogSaysTheUserStoppedTheRunAndWhatThatLeft) {
  Build({.line_speed = 57600});
  ShowWindow();
  messages_.answer = true;  // "Stop"
  AfterPackets(2, [&] { Window().close(); });
  Window().cmdStart_Click();
  FinishRun();
  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[lines.size() - 3].startsWith(
      "exchange: program block 0x80400 at 57600 bit/s: out 0, in 0, result -1 (stopped by the "
      "user), "))
      << lines[lines.size() - 3].toStdString();
  EXPECT_EQ(lines[lines.size() - 2],
            "outcome: stopped by the user during block 0x80400 after 0:01");
  EXPECT_EQ(lines.last(),
            "receiver: The receiver waits in its loader with part of its flash written: it does "
            "not work until an update completes.");
}

// A log that cannot be written costs no run, and the status bar says so.
TEST_F(WindowRunTest, StatusBarSaysWhenTheLogCannotBeWritten) {
  QFile blocker(log_folder_);  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto* trouble = Control<QLabel>("logTrouble");
  EXPECT_FALSE(trouble->isVisibleTo(&Window()));
  LoadSmallImage();
  Window().cmdStart_Click();
  FinishRun();
  EXPECT_EQ(messages_.Messages(), std::vector<Message>({{"Completed.", "OK", kPlainMessage}}));
  EXPECT_TRUE(trouble->isVisibleTo(&Window()));
  EXPECT_EQ(trouble->toolTip(), "Run log not written: cannot create the log folder " + log_folder_);
}

}  // namespace
}  // namespace vk::test

// The real window over the in-process receiver: simulated port on a virtual
// clock, a message box that records what it would show together with the
// window's state at that moment, and the port tips taken from a plain map.
// Runs go on the window's run thread as in the program; a test lets one end
// with FinishRun() and acts in the middle of one on the window's thread.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "sim/InProcessHost.h"
#include "window/frmMain.h"

namespace vk {
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << '"' << message.text << "\" / \"" << message.title << "\" / " << message.style;
}
}  // namespace vk

namespace vk::test {

// One box as the user met it.
struct ShownBox {
  Message message;
  bool hourglass = false;
  bool start_enabled = false;
  bool bar_visible = false;
  int bar_value = 0;
  std::string status_text;  // Text1
  QStringList disabled_buttons;
};

class BoxRecorder : public MessageBox {
 public:
  std::function<void(const Message&)> on_show;
  // Questions asked, answered with `answer`; the partial-image question with
  // `partial_answer`, since the small images of these tests leave most of the
  // flash empty on purpose.
  std::vector<Message> asked;
  bool answer = false;
  bool partial_answer = true;

  void Watch(QWidget* window) { window_ = window; }
  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  const std::vector<ShownBox>& Shown() const { return shown_; }
  std::vector<Message> Messages() const;
  void Clear() {
    shown_.clear();
    asked.clear();
  }

 private:
  QWidget* window_ = nullptr;
  std::vector<ShownBox> shown_;
};

void EnsureApplication();

class WindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  // A window over a receiver with the default options.
  void SetUp() override { Build({}); }

  // Builds the window anew with the receiver set up this way.
  void Build(sim::ReceiverOptions options, int receiver_port = 1);
  frmMain& Window() const { return *window_; }
  sim::InProcessHost& Host() { return *host_; }
  void ShowWindow();

  template <typename Widget>
  Widget* Control(const QString& name) const {
    auto* control = window_->findChild<Widget*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
  }

  // Lets the window's events flow until the run going on (if any) has ended
  // and the window has shown what followed it.
  void FinishRun();
  // Runs once on the window's thread in a step of the next wait, in the
  // middle of an exchange; the run waits meanwhile.
  void DuringNextWait(std::function<void()> action) { AfterPackets(0, std::move(action)); }
  // The same, in the first wait after `packets` loader packets were
  // accepted: in the middle of programming, for instance.
  void AfterPackets(int packets, std::function<void()> action);

  // A small image keeps the runs short: three blocks with data (first lines
  // 0x8000, 0x8040 and 0xC000), one of them in the middle of the flash.
  void LoadSmallImage();
  // Whether the receiver's flash holds the window's image below the top block.
  bool FlashHoldsImage();

  BoxRecorder messages_;
  // The run logs go to a fresh temporary folder, never the real home.
  QTemporaryDir data_folder_;
  QString log_folder_ = data_folder_.filePath(QStringLiteral("logs"));
  QStringList opened_folders_;  // what "Show log folder" asked to open
  bool folder_opener_answers_ = true;
  std::map<int, std::string> devices_;
  std::set<std::string> pseudo_terminals_;

 private:
  std::unique_ptr<sim::InProcessHost> host_;
  std::unique_ptr<frmMain> window_;
  // Set before a run starts, then read and cleared on the run's thread.
  struct PendingAction {
    int packets = 0;
    std::function<void()> action;
  };
  std::optional<PendingAction> during_wait_;
};

}  // namespace vk::test

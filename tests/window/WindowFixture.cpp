/*
 * Drives the real main window in tests over an in-process simulated receiver, recording each box
 * it would show. Build makes a fresh host and window and wires the window's seams to the fixture's
 * device map, pseudo-terminal set, log folder and folder-opener answer. It also gives the host a
 * pass hook that runs an action armed by AfterPackets, then disarms it. FinishRun pumps events
 * until the link is idle, and the image helpers prepare and check flash contents around runs.
 */
#include "tests/window/WindowFixture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <fstream>

#include "engine/ImageCoverage.h"

namespace vk::test {
namespace {

// On the virtual clock even a run that times out everywhere ends in moments.
constexpr qint64 kLongestRunMs = 60'000;

}  // namespace

void BoxRecorder::Show(const Message& message) {
  ShownBox box;
  box.message = message;
  const QCursor* cursor = QApplication::overrideCursor();
  // Only a wait cursor counts; no override cursor, or any other shape, records false.
  box.hourglass = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  // Before Watch is called, only the message is recorded and the window state keeps its defaults.
  if (window_ != nullptr) {
    box.start_enabled = window_->findChild<QPushButton*>("cmdStart")->isEnabled();
    const auto* bar = window_->findChild<QProgressBar*>("bar");
    box.bar_visible = bar->isVisibleTo(window_);
    box.bar_value = bar->value();
    box.status_text = window_->findChild<QLineEdit*>("Text1")->text().toStdString();
    for (const QPushButton* button : window_->findChildren<QPushButton*>()) {
      if (!button->isEnabled()) box.disabled_buttons << button->objectName();
    }
  }
  shown_.push_back(box);
  if (on_show) on_show(message);
}

bool BoxRecorder::Ask(const Message& question) {
  asked.push_back(question);
  // Any question whose title matches the partial-image question gets partial_answer, whatever its
  // text.
  return question.title == PartialImageQuestion({}).title ? partial_answer : answer;
}

std::vector<Message> BoxRecorder::Messages() const {
  std::vector<Message> messages;
  for (const ShownBox& box : shown_) messages.push_back(box.message);
  return messages;
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "vk_app_tests";
  static char* argv[] = {name, nullptr};
  // argc and argv are static because QApplication keeps references to them. It is made once per
  // process and never deleted, so every suite shares it.
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

void WindowFixture::Build(sim::ReceiverOptions options, int receiver_port) {
  // The old window goes before the host that provided its port is replaced.
  window_.reset();
  messages_.Clear();
  host_ = std::make_unique<sim::InProcessHost>(std::move(options), receiver_port);
  host_->SetPassHook([this] {
    if (!during_wait_ || Host().Model().AcceptedPackets() < during_wait_->packets) return;
    // Clearing the action before invoking it makes it run once. The blocking connection holds the
    // run thread until the window thread has finished the action.
    const auto action = std::exchange(during_wait_, std::nullopt)->action;
    QMetaObject::invokeMethod(window_.get(), action, Qt::BlockingQueuedConnection);
  });
  FormSeams seams{host_->Port(),
                  host_->VirtualTime(),
                  messages_,
                  [this](int number) -> std::optional<std::string> {
                    const auto found = devices_.find(number);
                    if (found == devices_.end()) return std::nullopt;
                    return found->second;
                  },
                  [this](const std::string& device) { return pseudo_terminals_.contains(device); },
                  log_folder_,
                  [this](const QString& folder) {
                    opened_folders_ << folder;
                    return folder_opener_answers_;
                  }};
  window_ = std::make_unique<frmMain>(std::move(seams));
  messages_.Watch(window_.get());
}

void WindowFixture::AfterPackets(int packets, std::function<void()> action) {
  during_wait_ = PendingAction{packets, std::move(action)};
}

void WindowFixture::FinishRun() {
  QElapsedTimer waited;
  waited.start();
  // Real time is capped here, and each step waits at most 50 ms for events.
  while (window_->LinkBusy() && waited.elapsed() < kLongestRunMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(window_->LinkBusy()) << "the run did not end";
  QCoreApplication::processEvents();  // what the run's end posted
}

void WindowFixture::LoadSmallImage() {
  const QString path = data_folder_.filePath("small.mot");
  std::ofstream(path.toStdString(), std::ios::binary)
      << "S2140800000102030405060708090A0B0C0D0E0F105B\r\n"
         "S2140804001112131415161718191A1B1C1D1E1F2057\r\n"
         "S2060C0000A5A5A3\r\n";
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  Window().Text3_OLEDragDrop(*data);
  // A load that raised any box fails the test at once.
  ASSERT_TRUE(messages_.Shown().empty());
}

bool WindowFixture::FlashHoldsImage() {
  for (int line = MemoryImage::kFirstLine; line < 0xFF00; ++line) {
    if (!Window().Image().LineUsed(line)) continue;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      if (Host().Model().FlashByte(line * 16 + column) != Window().Image().Cell(line, column))
        return false;
    }
  }
  return true;
}

void WindowFixture::ShowWindow() {
  Window().show();
  QCoreApplication::processEvents();
}

}  // namespace vk::test

// The window as the program builds it, on the real QSerialPort, reply timer,
// event loop and message boxes, against vk-n52-receiver on a pseudo-terminal
// linked as COM1. The boxes are read and closed as a user would close them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "app/QtMessageBox.h"
#include "app/frmMain.h"
#include "link/platform/PortNames.h"
#include "link/platform/PseudoTerminal.h"
#include "link/platform/QtEventPump.h"
#include "link/platform/QtReplyTimer.h"
#include "link/platform/QtSerialPort.h"
#include "tests/app/WindowFixture.h"
#include "tests/pty/PtyTestSupport.h"

namespace vk::test {
namespace {

struct SeenBox {
  std::string text;
  std::string title;
  QMessageBox::Icon icon;
};

// Closes each message box once it is up, noting what it said.
class BoxCloser {
 public:
  BoxCloser() {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { CloseOpenBox(); });
    poll_.start();
  }
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void CloseOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen_.push_back({box->text().toStdString(), box->windowTitle().toStdString(), box->icon()});
    box->button(QMessageBox::Ok)->click();
  }

  QTimer poll_;
  std::vector<SeenBox> seen_;
};

class WindowOverPtyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  // Presses Start on the shown window; returns when the run is over.
  void PressStart() {
    frmMain window({port_, timer_, events_, messages_, DeviceForPort, IsPseudoTerminal});
    messages_.SetParent(&window);
    window.show();
    window.findChild<QPushButton*>("cmdStart")->click();
    status_text_ = window.findChild<QLineEdit*>("Text1")->text().toStdString();
    image_ = std::make_unique<MemoryImage>(window.Image());
    messages_.SetParent(nullptr);
  }

  ScopedConfigHome config_;
  ReceiverProcess receiver_;
  QtSerialPort port_;
  QtReplyTimer timer_;
  QtEventPump events_;
  QtMessageBox messages_;
  BoxCloser closer_;
  std::string status_text_;
  std::unique_ptr<MemoryImage> image_;
};

TEST_F(WindowOverPtyTest, StartUpdatesTheReceiverToTheEmbeddedImage) {
  const std::string flash_file = (config_.Root() / "flash.bin").string();
  ASSERT_TRUE(receiver_.Start(
      {"--port", "1", "--unpaced", "--flash-out", QString::fromStdString(flash_file)}))
      << receiver_.Output();
  PressStart();
  ASSERT_EQ(closer_.Seen().size(), 1u);
  EXPECT_EQ(closer_.Seen()[0].text, "Completed.");
  EXPECT_EQ(closer_.Seen()[0].title, "OK");
  EXPECT_EQ(closer_.Seen()[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(status_text_, "Completed.");

  ASSERT_EQ(receiver_.Stop(), 0) << receiver_.Output();
  std::ifstream in(flash_file, std::ios::binary);
  const std::vector<char> flash{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(flash.size(), 0x80000u);
  int compared_lines = 0;
  // Programmed without the service code: every line with data below the top block.
  for (int line = MemoryImage::kFirstLine; line < 0xFF00; ++line) {
    if (!image_->LineUsed(line)) continue;
    ++compared_lines;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      const std::size_t offset = (line - MemoryImage::kFirstLine) * 16 + column;
      ASSERT_EQ(static_cast<std::uint8_t>(flash[offset]), image_->Cell(line, column))
          << std::hex << "address 0x" << line * 16 + column;
    }
  }
  EXPECT_GT(compared_lines, 10000);
}

TEST_F(WindowOverPtyTest, SilentReceiverEndsWithError01) {
  ASSERT_TRUE(receiver_.Start({"--port", "1", "--silent"})) << receiver_.Output();
  PressStart();
  ASSERT_EQ(closer_.Seen().size(), 1u);
  EXPECT_EQ(closer_.Seen()[0].text, "Error-01");
  EXPECT_EQ(closer_.Seen()[0].title, "NG");
  EXPECT_EQ(closer_.Seen()[0].icon, QMessageBox::Warning);
}

}  // namespace
}  // namespace vk::test

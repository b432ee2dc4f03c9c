// The window as the program builds it, on the real serial port, reply timer
// and message boxes, against vk-n52-receiver on a pseudo-terminal
// linked as COM1. The boxes are read and closed as a user would close them.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "port/PortNames.h"
#include "port/PseudoTerminal.h"
#include "port/SystemPort.h"
#include "sim/pty/PseudoTerminal.h"
#include "tests/port/PtyTestSupport.h"
#include "tests/window/WindowFixture.h"
#include "window/QtMessageBox.h"
#include "window/frmMain.h"

namespace vk::test {
namespace {

struct SeenBox {
  std::string text;
  std::string title;
  QMessageBox::Icon icon;
  std::string cause;  // the second paragraph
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
    seen_.push_back({box->text().toStdString(), box->windowTitle().toStdString(), box->icon(),
                     box->informativeText().toStdString()});
    box->button(QMessageBox::Ok)->click();
  }

  QTimer poll_;
  std::vector<SeenBox> seen_;
};

// Lets the window's events flow until its run has ended; a real receiver's
// run takes seconds.
void FinishRun(const frmMain& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.LinkBusy() && waited.elapsed() < 120'000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(window.LinkBusy()) << "the run did not end";
  QCoreApplication::processEvents();
}

class WindowOverPtyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  // Presses Start on the shown window; returns when the run is over.
  void PressStart() {
    frmMain window({port_, port_.Clock(), messages_, DeviceForPort, IsPseudoTerminal,
                    QString::fromStdString((config_.Root() / "logs").string())});
    messages_.SetParent(&window);
    window.show();
    window.findChild<QPushButton*>("cmdStart")->click();
    FinishRun(window);
    status_text_ = window.findChild<QLineEdit*>("Text1")->text().toStdString();
    image_ = std::make_unique<MemoryImage>(window.Image());
    messages_.SetParent(nullptr);
  }

  ScopedConfigHome config_;
  ReceiverProcess receiver_;
  SystemPort port_;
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

// The real port, whose opening runs under the "nobody" account when asked:
// root opens any device, so a permission that the system refuses to an
// ordinary user is refused only that way.
class NobodyOpensPort final : public SerialPort {
 public:
  NobodyOpensPort(SerialPort& port, bool as_nobody) : port_(port), as_nobody_(as_nobody) {}

  void SetPortName(const std::string& name) override { port_.SetPortName(name); }
  std::string PortName() const override { return port_.PortName(); }
  void BeginRun() override { port_.BeginRun(); }
  void SetLineSpeed(LineSpeed speed) override { port_.SetLineSpeed(speed); }
  LineSpeed Speed() const override { return port_.Speed(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  bool Open() override {
    const passwd* nobody = ::getpwnam("nobody");
    if (!as_nobody_ || nobody == nullptr) return port_.Open();
    // Its group too: a folder of root's group would let root's group in.
    EXPECT_EQ(::setegid(nobody->pw_gid), 0);
    EXPECT_EQ(::seteuid(nobody->pw_uid), 0);
    const bool opened = port_.Open();
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
    return opened;
  }
  void Close() override { port_.Close(); }
  bool Write(std::span<const std::uint8_t> bytes) override { return port_.Write(bytes); }
  int BytesWaiting() const override { return port_.BytesWaiting(); }
  Bytes ReadAll() override { return port_.ReadAll(); }
  std::optional<PortFault> LastFault() const override { return port_.LastFault(); }
  WaitEnd WaitForBytes(int count, LinkTime deadline) override {
    return port_.WaitForBytes(count, deadline);
  }

 private:
  SerialPort& port_;
  bool as_nobody_;
};

// A private configuration folder, a pseudo-terminal to link as a port, a
// program holding it, or a receiver that unplugs itself; and the window,
// pressed twice.
class PortFailureScene {
 public:
  PortFailureScene() {
    std::filesystem::permissions(config_.Root(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
  }
  ~PortFailureScene() {
    if (holder_.state() != QProcess::NotRunning) {
      holder_.closeWriteChannel();
      holder_.waitForFinished(3000);
    }
  }

  const ScopedConfigHome& Config() const { return config_; }
  const std::string& Line() const { return line_.TerminalPath(); }
  // The unprivileged open reads the ports folder too, whatever the umask.
  void LinkLine(int number) const {
    config_.LinkPort(number, Line());
    for (const auto& folder : {config_.Root() / "vk-n52", config_.Root() / "vk-n52" / "ports"})
      std::filesystem::permissions(
          folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
          std::filesystem::perm_options::add);
  }
  std::string HolderPid() const { return std::to_string(holder_.processId()); }

  // Nobody may open the line; root may all the same, so the window's port
  // then opens as "nobody".
  void DenyEveryone() {
    std::filesystem::permissions(Line(), std::filesystem::perms::none);
    open_as_nobody_ = ::geteuid() == 0;
  }

  void HoldAs(const std::string& program) {
    const std::filesystem::path copy = config_.Root() / program;
    std::filesystem::copy_file(VK_PORT_PROBE, copy);
    holder_.start(QString::fromStdString(copy.string()), {"hold", QString::fromStdString(Line())});
    ASSERT_TRUE(holder_.waitForReadyRead(5000)) << holder_.readAllStandardError().toStdString();
    ASSERT_EQ(holder_.readLine().trimmed().toStdString(), "held");
  }

  void StartReceiver(const QStringList& arguments) {
    ASSERT_TRUE(receiver_.Start(arguments)) << receiver_.Output();
  }

  // Presses Start on COMn, then once more: the boxes of both runs.
  std::vector<SeenBox> PressStartTwiceOn(int number) {
    NobodyOpensPort port(real_port_, open_as_nobody_);
    frmMain window({port, real_port_.Clock(), messages_, DeviceForPort, IsPseudoTerminal,
                    QString::fromStdString((config_.Root() / "logs").string())});
    messages_.SetParent(&window);
    window.show();
    window.mnuCom_Click(number);
    auto* start = window.findChild<QPushButton*>("cmdStart");
    start->click();
    FinishRun(window);
    port_open_ = real_port_.IsOpen();
    start_enabled_ = start->isEnabled();
    start->click();
    FinishRun(window);
    messages_.SetParent(nullptr);
    return closer_.Seen();
  }
  bool PortOpenAfterFirstRun() const { return port_open_; }
  bool StartEnabledAfterFirstRun() const { return start_enabled_; }

 private:
  ScopedConfigHome config_;
  sim::PseudoTerminal line_;
  QProcess holder_;
  ReceiverProcess receiver_;
  SystemPort real_port_;
  QtMessageBox messages_;
  BoxCloser closer_;
  bool open_as_nobody_ = false;
  bool port_open_ = true;
  bool start_enabled_ = false;
};

// Port failures through the real window, serial port and port layer: the
// box keeps its own text and says why in a second paragraph; the port ends
// closed, and the window takes the next Start as before.
struct PortFailureRow {
  const char* name;
  int port;
  // Sets the scene up; returns words the cause must hold besides "COMn".
  std::function<std::vector<std::string>(PortFailureScene&)> arrange;
  const char* box;  // the box that carries the cause

  friend void PrintTo(const PortFailureRow& row, std::ostream* out) { *out << row.name; }
};

class WindowPortFailureTest : public ::testing::TestWithParam<PortFailureRow> {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
};

TEST_P(WindowPortFailureTest, BoxNamesTheDeviceAndCauseAndTheWindowStaysUsable) {
  const PortFailureRow& row = GetParam();
  PortFailureScene scene;
  const std::vector<std::string> words = row.arrange(scene);
  if (HasFatalFailure()) return;

  const std::vector<SeenBox> boxes = scene.PressStartTwiceOn(row.port);

  ASSERT_GE(boxes.size(), 2u);
  const auto carrier = std::ranges::find(boxes, std::string(row.box), &SeenBox::text);
  ASSERT_NE(carrier, boxes.end()) << row.box;
  EXPECT_EQ(carrier->title, "NG");
  EXPECT_EQ(carrier->icon, QMessageBox::Warning);
  EXPECT_NE(carrier->cause.find("COM" + std::to_string(row.port)), std::string::npos)
      << carrier->cause;
  for (const std::string& word : words)
    EXPECT_NE(carrier->cause.find(word), std::string::npos)
        << "no \"" << word << "\" in: " << carrier->cause;
  EXPECT_FALSE(scene.PortOpenAfterFirstRun());
  EXPECT_TRUE(scene.StartEnabledAfterFirstRun());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPortFailureTest,
    ::testing::Values(
        PortFailureRow{"MissingDevice", 16,
                       [](PortFailureScene&) {
                         return std::vector<std::string>{"leads to no device", "plugged in"};
                       },
                       "Error-02"},
        PortFailureRow{
            "DanglingLink", 3,
            [](PortFailureScene& scene) {
              scene.Config().LinkPort(3, "/dev/ttyUSB97");
              return std::vector<std::string>{"/dev/ttyUSB97", "does not exist now", "plugged in"};
            },
            "Error-02"},
        PortFailureRow{
            "PermissionDenied", 4,
            [](PortFailureScene& scene) {
              scene.LinkLine(4);
              scene.DenyEveryone();
              return std::vector<std::string>{scene.Line(), "may not open", "log out and in again"};
            },
            "Error-02"},
        PortFailureRow{"BusyWithModemManager", 5,
                       [](PortFailureScene& scene) {
                         scene.LinkLine(5);
                         scene.HoldAs("ModemManager");
                         return std::vector<std::string>{
                             scene.Line(), "ModemManager (process " + scene.HolderPid() + ")",
                             "systemctl stop ModemManager"};
                       },
                       "Error-02"},
        PortFailureRow{"VanishedWhileProgramming", 2,
                       [](PortFailureScene& scene) {
                         scene.StartReceiver({"--port", "2", "--unpaced", "--unplug-after", "3"});
                         return std::vector<std::string>{"went away during the run",
                                                         "Plug it back in and press Start"};
                       },
                       "Error-00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::test

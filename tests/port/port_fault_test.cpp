// Port failures through the real port and the port layer: each ends with the
// port closed, the fault's kind, and a cause that names the device and what
// to do; and the port's exclusive use of its device. Opens that must not have
// root's privileges run in a second process under the "nobody" account.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <functional>

#include "link/LinkSettings.h"
#include "port/SystemPort.h"
#include "sim/pty/PseudoTerminal.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool IsRoot() { return ::geteuid() == 0; }

struct ProbeResult {
  std::string kind;
  std::string cause;
  std::string state;
};

// A pseudo-terminal, a private ports folder, and whatever holds the line.
class FailureScene {
 public:
  FailureScene() {
    // The unprivileged probe reads the ports folder too.
    fs::permissions(config_.Root(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
  }
  ~FailureScene() {
    if (exclusive_ >= 0) ::close(exclusive_);
    if (holder_.state() != QProcess::NotRunning) {
      holder_.closeWriteChannel();
      holder_.waitForFinished(3000);
    }
  }

  const std::string& Device() const { return line_.TerminalPath(); }
  const test::ScopedConfigHome& Config() const { return config_; }

  void LinkPortToLine(int number) const { config_.LinkPort(number, Device()); }
  void SetDeviceMode(fs::perms mode) const { fs::permissions(Device(), mode); }

  // Root hands the line to `name`; others keep the group it has.
  void GiveDeviceToGroup(const std::string& name) {
    if (const group* wanted = ::getgrnam(name.c_str()); IsRoot() && wanted != nullptr) {
      ASSERT_EQ(::chown(Device().c_str(), static_cast<uid_t>(-1), wanted->gr_gid), 0);
      group_ = name;
      return;
    }
    struct stat info {};
    ASSERT_EQ(::stat(Device().c_str(), &info), 0);
    group_ = ::getgrgid(info.st_gid)->gr_name;
  }
  const std::string& Group() const { return group_; }

  // Another descriptor takes the line for exclusive use (root ignores that).
  void HoldExclusively() {
    exclusive_ = ::open(Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(exclusive_, 0);
    ASSERT_EQ(::ioctl(exclusive_, TIOCEXCL), 0);
  }

  // A program named `program` holds the line through the port.
  void HoldAs(const std::string& program) {
    const fs::path copy = config_.Root() / program;
    fs::copy_file(VK_PORT_PROBE, copy);
    holder_.start(QString::fromStdString(copy.string()),
                  {"hold", QString::fromStdString(Device())});
    ASSERT_TRUE(holder_.waitForReadyRead(5000)) << holder_.readAllStandardError().toStdString();
    ASSERT_EQ(holder_.readLine().trimmed().toStdString(), "held");
  }
  qint64 HolderPid() const { return holder_.processId(); }

  // Opens COMn through the port in a second process, as "nobody" when this
  // one is root.
  ProbeResult ProbeOpen(int number, bool unprivileged) {
    const QStringList lines = RunProbe({"open", QString::number(number)}, unprivileged);
    EXPECT_GE(lines.size(), 3);
    if (lines.size() < 3) return {};
    return {lines[0].toStdString(), lines[1].toStdString(), lines[2].toStdString()};
  }

  // Opens the line as any other program would, from a second process without
  // root's privileges: "opened" or the system's error name.
  std::string PlainOpenElsewhere() {
    const QStringList lines = RunProbe({"plain-open", QString::fromStdString(Device())}, true);
    return lines.empty() ? std::string() : lines[0].toStdString();
  }

 private:
  // The probe's output lines.
  QStringList RunProbe(QStringList arguments, bool unprivileged) {
    if (unprivileged && IsRoot())
      arguments << "--as-user"
                << "nobody";
    QProcess probe;
    probe.start(VK_PORT_PROBE, arguments);
    EXPECT_TRUE(probe.waitForFinished(10000));
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
    if (lines.size() < 2) ADD_FAILURE() << probe.readAllStandardError().toStdString();
    return lines;
  }

  test::ScopedConfigHome config_;
  sim::PseudoTerminal line_;
  int exclusive_ = -1;
  QProcess holder_;
  std::string group_;
};

struct FailureCase {
  const char* name;
  int port;
  bool unprivileged;
  std::function<void(FailureScene&)> arrange;
  PortFaultKind kind;
  // Words the cause must hold besides the device; "$DEVICE" and "$PID"
  // stand for the line's device and the holder's process number.
  std::vector<std::string> words;

  friend void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }
};

std::string Fill(std::string text, const FailureScene& scene) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$DEVICE", scene.Device()},
                                    {"$PID", std::to_string(scene.HolderPid())},
                                    {"$GROUP", scene.Group()}}) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.replace(at, mark.size(), value);
  }
  return text;
}

class PortFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PortFailureTest, EndsClosedWithTheCauseAndTheNextStep) {
  const FailureCase& row = GetParam();
  FailureScene scene;
  row.arrange(scene);
  if (HasFatalFailure()) return;

  const ProbeResult result = scene.ProbeOpen(row.port, row.unprivileged);

  EXPECT_EQ(result.kind, PortFaultKindName(row.kind)) << result.cause;
  EXPECT_EQ(result.state, "closed");
  EXPECT_NE(result.cause.find("COM" + std::to_string(row.port)), std::string::npos) << result.cause;
  for (const std::string& word : row.words)
    EXPECT_NE(result.cause.find(Fill(word, scene)), std::string::npos)
        << "no \"" << Fill(word, scene) << "\" in: " << result.cause;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortFailureTest,
    ::testing::Values(
        FailureCase{"MissingDevice",
                    16,
                    false,
                    [](FailureScene&) {},
                    PortFaultKind::NoSuchDevice,
                    {"leads to no device", "no link for it", "plugged in",
                     "Choose the port of the adapter, or link COM16 to it"}},
        FailureCase{"DanglingLink",
                    3,
                    false,
                    [](FailureScene& scene) { scene.Config().LinkPort(3, "/dev/ttyUSB97"); },
                    PortFaultKind::NoSuchDevice,
                    {"vk-n52/ports/COM3 to /dev/ttyUSB97", "does not exist now",
                     "No such file or directory", "plugged in"}},
        FailureCase{"PermissionDenied",
                    4,
                    true,
                    [](FailureScene& scene) {
                      scene.LinkPortToLine(4);
                      scene.GiveDeviceToGroup("dialout");
                      scene.SetDeviceMode(fs::perms::none);
                    },
                    PortFaultKind::PermissionDenied,
                    {"$DEVICE", "may not open", "Permission denied", "group \"$GROUP\"",
                     "sudo usermod -aG $GROUP $USER", "log out and in again"}},
        FailureCase{"BusyWithModemManager",
                    5,
                    false,
                    [](FailureScene& scene) {
                      scene.LinkPortToLine(5);
                      scene.HoldAs("ModemManager");
                    },
                    PortFaultKind::Busy,
                    {"$DEVICE", "another program holds open", "ModemManager (process $PID)",
                     "systemctl stop ModemManager"}},
        FailureCase{"BusyExclusiveDescriptor",
                    6,
                    true,
                    [](FailureScene& scene) {
                      scene.LinkPortToLine(6);
                      scene.SetDeviceMode(fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::group_write |
                                          fs::perms::others_read | fs::perms::others_write);
                      scene.HoldExclusively();
                    },
                    PortFaultKind::Busy,
                    {"$DEVICE", "another program holds open", "press Start again"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortVanishedTest, DeviceGoneDuringAWaitEndsItClosedAndSaysHowToResume) {
  test::ScopedConfigHome config;
  auto line = std::make_unique<sim::PseudoTerminal>();
  const std::string device = line->TerminalPath();
  config.LinkPort(2, device);
  SystemPort port;
  port.SetPortName(MenuPortName(2));
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.LastFault(), std::nullopt);

  line.reset();
  const LinkTime started = port.Clock().Now();
  EXPECT_EQ(port.WaitForBytes(4, started + 3s), WaitEnd::kPortFailed);
  EXPECT_LT(port.Clock().Now() - started, 1s) << "the hang-up must end the wait, not its deadline";
  EXPECT_FALSE(port.IsOpen());
  port.Close();  // what the waiting code does next

  const std::optional<PortFault> fault = port.LastFault();
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, PortFaultKind::Vanished);
  const std::string cause = PortFaultCause(*fault);
  for (const std::string& word : {std::string("COM2"), device, std::string("went away"),
                                  std::string("Plug it back in and press Start")})
    EXPECT_NE(cause.find(word), std::string::npos) << word << " not in: " << cause;
}

// While the port is open no other program opens its device: a plain open
// without root's privileges is refused as busy, and a second port of this
// tool is refused even as root. Closing lets both in again.
TEST(ExclusiveUseTest, NoOtherOpenWhileThePortHoldsTheDevice) {
  FailureScene scene;
  scene.SetDeviceMode(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  SystemPort port;
  port.SetPortName(scene.Device());
  ASSERT_TRUE(port.Open());

  EXPECT_EQ(scene.PlainOpenElsewhere(), "EBUSY");
  SystemPort second;
  second.SetPortName(scene.Device());
  EXPECT_FALSE(second.Open());
  ASSERT_TRUE(second.LastFault().has_value());
  EXPECT_EQ(second.LastFault()->kind, PortFaultKind::Busy);

  port.Close();
  EXPECT_EQ(scene.PlainOpenElsewhere(), "opened");
  EXPECT_TRUE(second.Open());
}

}  // namespace
}  // namespace vk

/*
 * Builds the fixtures the platform tests share. Environment variables are saved, pointed at a
 * temporary folder, and put back afterwards. A pseudo-terminal pair is opened non-blocking, with
 * its terminal side in raw mode. The Qt event loop is pumped in short steps until a condition
 * holds or time runs out. PtyPair's two descriptors stay open until Hangup or the destructor, so
 * the terminal path can be handed to the code under test while the master plays the far end.
 */
#include "tests/pty/PtyTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

namespace vk::test {
namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty string, so RestoreEnv can unset
// it again rather than leave it empty.
std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) throw std::runtime_error("tcgetattr");
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

// Turns the termios speed constant into bits per second; any speed not listed comes back as -1,
// the same value LineSpeed gives when tcgetattr fails.
int SpeedValue(speed_t speed) {
  switch (speed) {
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return -1;
  }
}

}  // namespace

void EnsureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // argc and argv are static because QCoreApplication keeps referring to them; the object is never
  // deleted, so it lives until the process ends and later calls stop at the check above.
  static int argc = 1;
  static char name[] = "vk_platform_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

ScopedConfigHome::ScopedConfigHome()
    : old_config_home_(GetEnv("XDG_CONFIG_HOME")), old_home_(GetEnv("HOME")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-config-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX inside the string itself, so root_ gets the name of the folder it
  // actually made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root_ = pattern;
  ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  ::setenv("HOME", (root_ / "home").c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
  RestoreEnv("XDG_CONFIG_HOME", old_config_home_);
  RestoreEnv("HOME", old_home_);
  // Removal errors land in `ignored` instead of throwing from the destructor; the variables are
  // already restored by then.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ScopedConfigHome::LinkPort(int number, const std::filesystem::path& target) const {
  const std::filesystem::path folder = root_ / "vk-n52" / "ports";
  std::filesystem::create_directories(folder);
  // create_symlink throws if this COMn link already exists, so each number can be linked once per
  // object; the target need not exist, which the dangling-link tests rely on.
  std::filesystem::create_symlink(target, folder / ("COM" + std::to_string(number)));
}

PtyPair::PtyPair() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("posix_openpt");
  terminal_path_ = ::ptsname(master_);
  terminal_ = ::open(terminal_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (terminal_ < 0) throw std::runtime_error("open " + terminal_path_);
  MakeRaw(terminal_);
}

PtyPair::~PtyPair() { Hangup(); }

void PtyPair::Write(const Bytes& bytes) const {
  // ASSERT_EQ returns only from Write, so a short write marks the test failed while the caller
  // keeps running.
  ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

Bytes PtyPair::ReadAvailable() const {
  Bytes bytes;
  std::uint8_t chunk[4096];
  for (;;) {
    // The master is non-blocking, so read gives -1 once nothing waits and the loop ends. For
    // example, 5000 waiting bytes arrive as 4096 then 904. After Hangup the fd is -1, the first
    // read fails and the result is empty.
    const ssize_t count = ::read(master_, chunk, sizeof chunk);
    if (count <= 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
}

int PtyPair::LineSpeed() const {
  termios settings{};
  if (::tcgetattr(master_, &settings) != 0) return -1;
  return SpeedValue(::cfgetospeed(&settings));
}

void PtyPair::Hangup() {
  if (terminal_ >= 0) ::close(terminal_);
  if (master_ >= 0) ::close(master_);
  // Setting both to -1 means a second Hangup, including the one in the destructor, closes nothing.
  terminal_ = master_ = -1;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The far end's fd is not watched by the event loop: look again every few
  // milliseconds instead of spinning.
  QTimer look_again;
  look_again.setInterval(5);
  look_again.start();
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The limit is only checked between batches of events, so a wait can run past it by one batch.
    if (clock.elapsed() >= limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace vk::test

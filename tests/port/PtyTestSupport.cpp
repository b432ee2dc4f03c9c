/*
 * Implements the helpers declared in the header. The firmware image is built once and kept for the
 * life of the process. ScopedConfigHome redirects XDG_CONFIG_HOME and HOME to a temporary folder,
 * then restores or unsets them when it is destroyed. ReceiverProcess launches the receiver and
 * finds the terminal path in its ready line. ReceiverProcess depends on PumpUntil, and PumpUntil
 * needs the application object that EnsureQtApplication creates, so a test must call
 * EnsureQtApplication first. Output appends everything read into output_, and Start then parses
 * that text.
 */
#include "tests/port/PtyTestSupport.h"

#include "image/FirmwareLines.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace vk::test {
namespace {

// An unset variable becomes nullopt rather than an empty string, so RestoreEnv can unset it again
// instead of leaving it set and empty.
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

}  // namespace

const MemoryImage& EmbeddedImage() {
  // The lambda runs once, on first use. The image is never deleted, so the returned reference
  // stays valid until exit. The FirmwareLines object lives only for the build.
  static const MemoryImage* image = [] {
    auto* built = new MemoryImage;
    auto lines = std::make_unique<FirmwareLines>();
    BuildStartupImage(*built, *lines);
    return built;
  }();
  return *image;
}

// Qt requires argc and argv to stay valid for as long as the QCoreApplication exists, hence the
// statics. The application object itself is never deleted.
void EnsureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "vk_platform_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

ScopedConfigHome::ScopedConfigHome()
    : old_config_home_(GetEnv("XDG_CONFIG_HOME")), old_home_(GetEnv("HOME")) {
  // mkdtemp replaces the six trailing X characters in place, writing through the string's buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-config-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  // HOME points at root_/home, which nothing here creates.
  root_ = pattern;
  ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  ::setenv("HOME", (root_ / "home").c_str(), 1);
}

// Filesystem errors are ignored, so the destructor never throws.
ScopedConfigHome::~ScopedConfigHome() {
  RestoreEnv("XDG_CONFIG_HOME", old_config_home_);
  RestoreEnv("HOME", old_home_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// For example, number 3 makes root_/vk-n52/ports/COM3. create_symlink throws if that link already
// exists, so each number can be linked once per object.
void ScopedConfigHome::LinkPort(int number, const std::filesystem::path& target) const {
  const std::filesystem::path folder = root_ / "vk-n52" / "ports";
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(target, folder / ("COM" + std::to_string(number)));
}

ReceiverProcess::~ReceiverProcess() { Stop(); }

// Merged channels put the ready line and any error text into one stream, which Output collects.
bool ReceiverProcess::Start(const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral(VK_RECEIVER_PROGRAM), arguments);
  if (!process_.waitForStarted(5000)) return false;
  const std::string ready = "ready COM";
  // While "ready COM" is absent, find returns npos, and searching for a newline from npos also
  // gives npos, so the wait continues. It stops once the whole ready line has arrived or the
  // process has exited.
  const bool got_ready = PumpUntil([&] {
    const std::string& text = Output();
    return text.find('\n', text.find(ready)) != std::string::npos ||
           process_.state() == QProcess::NotRunning;
  });
  const std::size_t line = output_.find(ready);
  if (!got_ready || line == std::string::npos) return false;
  const std::size_t arrow = output_.find("-> ", line);
  // A line "ready COM9 -> /dev/pts/4\n" gives the terminal "/dev/pts/4".
  terminal_ = output_.substr(arrow + 3, output_.find('\n', arrow) - arrow - 3);
  return true;
}

// An already finished process is not signalled; a zero limit only collects its output and exit
// status.
int ReceiverProcess::Stop() {
  if (process_.state() == QProcess::NotRunning) return AwaitExit(std::chrono::milliseconds{0});
  process_.terminate();
  return AwaitExit(std::chrono::milliseconds{5000});
}

// A timeout with a positive limit kills the process and allows it one more second. A zero limit
// never kills. Both a timeout and a crash exit return -1.
int ReceiverProcess::AwaitExit(std::chrono::milliseconds limit) {
  if (process_.state() != QProcess::NotRunning &&
      !process_.waitForFinished(static_cast<int>(limit.count()))) {
    if (limit.count() > 0) {
      process_.kill();
      process_.waitForFinished(1000);
    }
    return -1;
  }
  Output();
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::string ReceiverProcess::Output() {
  output_ += process_.readAll().toStdString();
  return output_;
}

// RUSAGE_THREAD is Linux-specific. Voluntary context switches (ru_nvcsw) are counted as wake-ups.
// For example, 1 s plus 250000 µs of user time adds 1250000 µs to cpu.
ThreadUsage ThreadUsage::Now() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  auto micros = [](const timeval& time) {
    return std::chrono::seconds{time.tv_sec} + std::chrono::microseconds{time.tv_usec};
  };
  return {micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_nvcsw};
}

// O_NONBLOCK keeps the open from waiting on the line. Speeds other than 57600 and 9600 fall back
// to 38400.
void LeaveLineAt(const std::string& terminal, int speed) {
  const int descriptor = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) throw std::runtime_error("open " + terminal);
  termios settings{};
  ::tcgetattr(descriptor, &settings);
  ::cfsetspeed(&settings, speed == 57600 ? B57600 : speed == 9600 ? B9600 : B38400);
  const bool set = ::tcsetattr(descriptor, TCSANOW, &settings) == 0;
  ::close(descriptor);
  if (!set) throw std::runtime_error("tcsetattr " + terminal);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The far end's fd is not watched by the event loop: look again every few
  // milliseconds instead of spinning.
  QTimer look_again;
  // The 5 ms timer makes WaitForMoreEvents return at least that often, so `done` is checked again
  // even when nothing else happens.
  look_again.setInterval(5);
  look_again.start();
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The limit is checked only between waits, so a call can run past it by about one wait.
    if (clock.elapsed() >= limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace vk::test

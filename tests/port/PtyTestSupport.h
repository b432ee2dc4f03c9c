// Helpers for tests and benchmarks of the real platform: a private
// configuration folder, vk-n52-receiver as a child process, bounded waits on
// the Qt event loop (which runs the child process), and what a thread spent.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QProcess>
#include <QStringList>

#include "image/MemoryImage.h"
#include "link/SerialPort.h"

namespace vk::test {

// The embedded firmware image, built once: parsing fifteen thousand lines is
// not free.
const MemoryImage& EmbeddedImage();

// Creates the application object QProcess, which runs the receiver, needs.
void EnsureQtApplication();

// Points XDG_CONFIG_HOME (and HOME) at a fresh temporary folder for the
// lifetime of the object, so port naming never sees the user's real one.
class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Makes the ports folder and the link COMn in it to `target`.
  void LinkPort(int number, const std::filesystem::path& target) const;

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_config_home_;
  std::optional<std::string> old_home_;
};

// vk-n52-receiver started for one test: Start() returns once it has printed
// its "ready" line; the destructor stops it with SIGTERM.
class ReceiverProcess {
 public:
  ReceiverProcess() = default;
  ~ReceiverProcess();
  ReceiverProcess(const ReceiverProcess&) = delete;
  ReceiverProcess& operator=(const ReceiverProcess&) = delete;

  // False (with the program's output in Output()) when it did not get ready.
  bool Start(const QStringList& arguments);
  // Asks it to stop and waits for its exit; its exit code, or -1.
  int Stop();
  // Waits for it to end by itself; its exit code, or -1 when it did not.
  int AwaitExit(std::chrono::milliseconds limit);

  const std::string& Terminal() const { return terminal_; }
  // Everything it printed so far.
  std::string Output();

 private:
  QProcess process_;
  std::string output_;
  std::string terminal_;
};

// What the calling thread has spent so far: CPU time, and the times it went
// to sleep (each one a wake-up later).
struct ThreadUsage {
  std::chrono::microseconds cpu;
  long wake_ups = 0;

  static ThreadUsage Now();
  ThreadUsage Since(const ThreadUsage& before) const {
    return {cpu - before.cpu, wake_ups - before.wake_ups};
  }
};

// Sets the line speed of `terminal` as another program would leave it.
void LeaveLineAt(const std::string& terminal, int speed);

// Pumps the Qt event loop until `done` holds or `limit` has passed; true when
// `done` held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds{3000});

}  // namespace vk::test

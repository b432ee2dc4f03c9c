// Helpers for tests of the real platform: a private configuration folder, a
// pseudo-terminal whose far end the test holds, and bounded waits on the Qt
// event loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "link/SerialPort.h"

namespace vk::test {

// Creates the application object the Qt timer and event pump need.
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

// A pseudo-terminal in raw mode. The test holds the master ("the far end");
// the terminal side is kept open too, as a receiver on a line would.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& TerminalPath() const { return terminal_path_; }
  void Write(const Bytes& bytes) const;
  // Reads what is waiting on the master without blocking.
  Bytes ReadAvailable() const;
  // The speed the port side set on the line.
  int LineSpeed() const;
  // The far end goes away, like an unplugged adapter.
  void Hangup();

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::string terminal_path_;
};

// Pumps the Qt event loop until `done` holds or `limit` has passed; true when
// `done` held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds{3000});

}  // namespace vk::test

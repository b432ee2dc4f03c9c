// The window's day log (engine/LogFile.h) for command-line runs: one run per
// port, in the window's format. Ports run at the same time, so each port's
// lines go to a staging folder of its own while it runs, stamped as they
// happen, and join the day's file whole when the port ends. A log that cannot
// be written costs no run: Problem() says why, and the program ends with a
// status of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/LogFile.h"

namespace vk::cli {

class DayLog {
 public:
  // One port's run in the log.
  class PortRun {
   public:
    PortRun(DayLog& log, std::filesystem::path staging);
    ~PortRun();  // the run joins the day's file
    PortRun(const PortRun&) = delete;
    PortRun& operator=(const PortRun&) = delete;

    LogFile& File() { return file_; }

   private:
    DayLog& log_;
    std::filesystem::path staging_;  // empty: the run is not logged
    LogFile file_;
  };

  // nullopt: nothing is logged (--no-log); an empty folder: the system
  // gives none, which Prepare() reports.
  explicit DayLog(std::optional<std::filesystem::path> folder);

  // Makes the folder, removes old days as a window run does, and opens
  // today's file once, before anything is sent; false when it cannot be
  // written (Problem() says why, and no port is logged).
  bool Prepare();
  // Callable from any port's thread.
  std::unique_ptr<PortRun> BeginPort();

  // Why some run is missing from the day's log; empty when none is.
  std::string Problem() const;

 private:
  void Join(const std::filesystem::path& staging, const LogFile& file);
  void Fail(const std::string& problem);

  std::optional<std::filesystem::path> folder_;
  bool usable_ = false;
  mutable std::mutex mutex_;  // the day's file and the problem
  std::string problem_;
};

}  // namespace vk::cli

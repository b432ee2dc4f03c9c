// The run log on disk: one file per day in the log folder, named after its
// date ("vk-n52-2026-12-12.log"), each line stamped with the local time it
// was written. Files of days more than kKeepDays before today are removed
// when a run starts, so the folder never grows without bound. A folder that
// cannot be written costs the log, never the run: Append then returns false
// and LastError() says why. Without a folder nothing is logged.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vk {

// A moment as the user's clock on the wall shows it.
struct LocalTime {
  std::chrono::year_month_day day;
  std::chrono::milliseconds since_midnight{0};
};

// The system clock now, in the user's time zone.
LocalTime LocalNow();

class LogFile {
 public:
  static constexpr int kKeepDays = 30;
  using Clock = std::function<LocalTime()>;

  explicit LogFile(std::filesystem::path folder, Clock now = &LocalNow);

  const std::filesystem::path& Folder() const { return folder_; }
  // The file that a line written now goes to.
  std::filesystem::path CurrentPath() const;
  // Writes "HH:mm:ss.zzz text" to today's file and flushes it, so the log
  // survives the program being killed.
  bool Append(const std::string& text);
  // Removes this program's log files of days before today minus kKeepDays;
  // other files in the folder are left alone.
  void Prune();
  const std::string& LastError() const { return last_error_; }

  // The day a file name stands for; nullopt for names not made by this class.
  static std::optional<std::chrono::year_month_day> DayOfFileName(const std::string& name);

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  bool OpenFor(std::chrono::year_month_day day);
  bool Fail(std::string error);

  std::filesystem::path folder_;
  Clock now_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  std::chrono::year_month_day file_day_{};
  std::filesystem::path file_path_;
  std::string last_error_;
};

// The system's place for this program's data plus "logs":
// ~/.local/share/vk-n52/logs (or under $XDG_DATA_HOME) on Linux,
// %LOCALAPPDATA%\vk-n52\logs on Windows; empty when neither can be found.
std::filesystem::path DefaultLogFolder();

}  // namespace vk

/*
 * Writes the run log as one append-only file per local day and switches files when the clock's day
 * changes. Append reads the clock once, so a line's time stamp and its file agree. A write failure
 * stores its reason and drops the open file, so the next Append tries to open it again. Prune
 * reads the date back out of each file name.
 */
#include "engine/LogFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace vk {
namespace {

constexpr char kFilePrefix[] = "vk-n52-";
constexpr char kFileSuffix[] = ".log";

std::string DayText(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

std::string TimeText(std::chrono::milliseconds since_midnight) {
  // hh_mm_ss splits the milliseconds, and its subseconds are milliseconds here: 3723004 ms reads
  // 01:02:03.004.
  const std::chrono::hh_mm_ss time(since_midnight);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

std::string FileNameOf(std::chrono::year_month_day day) {
  return kFilePrefix + DayText(day) + kFileSuffix;
}

std::FILE* OpenForAppend(const std::filesystem::path& path) {
#ifdef _WIN32
  // Windows paths are wide, so the file is opened with the wide-character call. Binary append mode
  // writes every line at the end and writes '\n' as is, without conversion.
  return _wfopen(path.c_str(), L"ab");
#else
  return std::fopen(path.c_str(), "ab");
#endif
}

}  // namespace

LocalTime LocalNow() {
  using namespace std::chrono;
  const system_clock::time_point now = system_clock::now();
  const std::time_t stamp = system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &stamp);
#else
  localtime_r(&stamp, &local);
#endif
  // to_time_t drops the fraction of a second, so the milliseconds are taken from the same time
  // point and added back.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
  return {year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                         day{static_cast<unsigned>(local.tm_mday)}},
          hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} + millis};
}

LogFile::LogFile(std::filesystem::path folder, Clock now)
    : folder_(std::move(folder)), now_(std::move(now)) {}

std::filesystem::path LogFile::CurrentPath() const { return folder_ / FileNameOf(now_().day); }

std::optional<std::chrono::year_month_day> LogFile::DayOfFileName(const std::string& name) {
  const std::string prefix = kFilePrefix;
  const std::string suffix = kFileSuffix;
  constexpr std::size_t kDayLength = 10;  // "2026-12-12"
  if (name.size() != prefix.size() + kDayLength + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return std::nullopt;
  const std::string text = name.substr(prefix.size(), kDayLength);
  // The day text must have dashes at positions 4 and 7 and digits everywhere else, so stoi below
  // only ever parses digits.
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool dash = at == 4 || at == 7;
    if (dash ? text[at] != '-' : (text[at] < '0' || text[at] > '9')) return std::nullopt;
  }
  const std::chrono::year_month_day day{
      std::chrono::year{std::stoi(text.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
  // Well-formed digits can still name no real day, such as month 13 or February 30, and such names
  // are refused.
  if (!day.ok()) return std::nullopt;
  return day;
}

bool LogFile::Fail(std::string error) {
  last_error_ = std::move(error);
  return false;
}

bool LogFile::OpenFor(std::chrono::year_month_day day) {
  if (file_ && file_day_ == day) return true;
  if (folder_.empty()) return Fail("no log folder given");
  file_.reset();
  std::error_code error;
  // The error code keeps create_directories from throwing; success is judged by whether the folder
  // exists afterward, which also covers an existing folder.
  std::filesystem::create_directories(folder_, error);
  if (!std::filesystem::is_directory(folder_))
    return Fail("cannot create the log folder " + folder_.string());
  file_path_ = folder_ / FileNameOf(day);
  file_.reset(OpenForAppend(file_path_));
  if (!file_) return Fail("cannot write " + file_path_.string() + ": " + std::strerror(errno));
  file_day_ = day;
  return true;
}

bool LogFile::Append(const std::string& text) {
  const LocalTime now = now_();
  if (!OpenFor(now.day)) return false;
  const std::string line = TimeText(now.since_midnight) + ' ' + text + '\n';
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
      std::fflush(file_.get()) != 0) {
    // The reason is read before the reset, since closing the file can change errno. Dropping the
    // file makes the next Append reopen it.
    const std::string reason = std::strerror(errno);
    file_.reset();
    return Fail("cannot write " + file_path_.string() + ": " + reason);
  }
  return true;
}

void LogFile::Prune() {
  if (folder_.empty()) return;
  // With kKeepDays 30, the file of the day 30 days ago is kept and the file of 31 days ago is
  // removed.
  const std::chrono::sys_days oldest_kept =
      std::chrono::sys_days(now_().day) - std::chrono::days(kKeepDays);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (!entry.is_regular_file(error)) continue;
    const auto day = DayOfFileName(entry.path().filename().string());
    if (day && std::chrono::sys_days(*day) < oldest_kept)
      std::filesystem::remove(entry.path(), error);
  }
}

std::filesystem::path DefaultLogFolder() {
  const std::filesystem::path logs = std::filesystem::path("vk-n52") / "logs";
#ifdef _WIN32
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
    return std::filesystem::path(local) / logs;
  return {};
#else
  // XDG_DATA_HOME counts only when it is an absolute path; otherwise the folder under HOME is
  // used.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return std::filesystem::path(data) / logs;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / logs;
  return {};
#endif
}

}  // namespace vk

/*
 * Collects each port's log lines in a temporary folder of its own and appends them to the day's
 * files when the port ends. Prepare decides once whether logging is usable. BeginPort then hands
 * each port a PortRun whose destructor calls Join. Every failure is recorded under the mutex, and
 * the first one is kept.
 */
#include "cli/DayLog.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace vk::cli {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one port's lines; empty when none could be made.
#ifdef _WIN32
fs::path MakeStagingFolder() {
  constexpr int kTries = 100;
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device random;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const fs::path folder = temporary / ("vk-n52-run-" + std::to_string(random()));
    // create_directory returns false without an error when the random name already exists, so
    // another name is tried; a real error ends the search.
    if (fs::create_directory(folder, error)) return folder;
    if (error) return {};
  }
  return {};
}
#else
fs::path MakeStagingFolder() {
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "vk-n52-run-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern becomes the created folder's name.
  if (error || ::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}
#endif

// Appends `from` to `to`; the system's reason when it could not.
std::string Append(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::app);
  if (!out) return "cannot write " + to.string() + ": " + std::strerror(errno);
  out << in.rdbuf();
  out.flush();
  if (!out) return "cannot write " + to.string() + ": " + std::strerror(errno);
  return {};
}

}  // namespace

DayLog::PortRun::PortRun(DayLog& log, fs::path staging)
    : log_(log), staging_(std::move(staging)), file_(staging_) {}

DayLog::PortRun::~PortRun() {
  // This runs before file_ is destroyed, so Join can still read its last error. An empty staging
  // path means the run is never joined.
  if (!staging_.empty()) log_.Join(staging_, file_);
}

DayLog::DayLog(std::optional<fs::path> folder) : folder_(std::move(folder)) {}

bool DayLog::Prepare() {
  // With no folder (--no-log) nothing is logged and usable_ stays false, yet this counts as
  // success.
  if (!folder_) return true;
  if (folder_->empty()) {
    Fail("no folder for the day's log: neither XDG_DATA_HOME nor HOME is set");
    return false;
  }
  std::error_code error;
  fs::create_directories(*folder_, error);
  if (!fs::is_directory(*folder_)) {
    Fail("cannot create the log folder " + folder_->string() +
         (error ? ": " + error.message() : std::string()));
    return false;
  }
  LogFile today(*folder_);
  today.Prune();
  const fs::path path = today.CurrentPath();
  // The file is opened only to prove it can be written; the stream closes at once.
  if (!std::ofstream(path, std::ios::binary | std::ios::app)) {
    Fail("cannot write " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  usable_ = true;
  return true;
}

std::unique_ptr<DayLog::PortRun> DayLog::BeginPort() {
  if (!usable_) return std::make_unique<PortRun>(*this, fs::path());
  fs::path staging = MakeStagingFolder();
  if (staging.empty())
    Fail("cannot make a folder for a port's lines in the system's temporary folder");
  return std::make_unique<PortRun>(*this, std::move(staging));
}

// The staging folder holds a file per day the run lasted, named as in the
// day's folder.
void DayLog::Join(const fs::path& staging, const LogFile& file) {
  if (!file.LastError().empty()) Fail(file.LastError());
  std::error_code error;
  {
    // The lock is held across all appends, so two ports ending together never interleave their
    // lines.
    const std::lock_guard lock(mutex_);
    for (const auto& entry : fs::directory_iterator(staging, error)) {
      const std::string problem = Append(entry.path(), *folder_ / entry.path().filename());
      if (!problem.empty() && problem_.empty()) problem_ = problem;
    }
  }
  fs::remove_all(staging, error);
}

void DayLog::Fail(const std::string& problem) {
  const std::lock_guard lock(mutex_);
  if (problem_.empty()) problem_ = problem;
}

std::string DayLog::Problem() const {
  const std::lock_guard lock(mutex_);
  return problem_;
}

}  // namespace vk::cli

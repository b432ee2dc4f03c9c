#include "cli/ReportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vk::cli {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the user's umask
#ifdef _WIN32
// Bytes as they are (no CR added), and no child process inherits the file.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
#else
constexpr int kOpenFlags = O_CLOEXEC;
#endif

}  // namespace

std::variant<std::unique_ptr<ReportFile>, std::string> ReportFile::Open(const std::string& path) {
  bool made = true;
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, kNewFileMode);
  if (descriptor < 0 && errno == EEXIST) {
    made = false;
    descriptor = ::open(path.c_str(), O_WRONLY | kOpenFlags);
  }
  if (descriptor < 0) return std::string(std::strerror(errno));
  return std::unique_ptr<ReportFile>(new ReportFile(path, descriptor, made));
}

ReportFile::ReportFile(std::string path, int descriptor, bool made)
    : path_(std::move(path)), descriptor_(descriptor), made_(made) {}

ReportFile::~ReportFile() {
  ::close(descriptor_);
  if (made_ && !written_) std::remove(path_.c_str());
}

std::string ReportFile::Write(const std::string& text) {
  written_ = true;
  // Nothing was written before, so the offset is still at the start; a
  // device such as /dev/stdout cannot be truncated and need not be.
  if (::ftruncate(descriptor_, 0) != 0 && errno != EINVAL) return std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(descriptor_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return std::strerror(errno);
    done += static_cast<std::size_t>(wrote);
  }
  return {};
}

}  // namespace vk::cli

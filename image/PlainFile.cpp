/*
 * Opens the file first, then judges the opened descriptor rather than the path. Its status decides
 * between folder, plain file and neither, and its size is checked against the caller's limit
 * before any read. Helper functions give the Windows and POSIX calls one shape for Open, ReadSome
 * and the destructor. Failures keep errno in error_.
 */
#include "image/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vk {
namespace {

#ifdef _WIN32
using FileStatus = struct _stat64;
int OpenForReading(const std::filesystem::path& path) {
  // _O_BINARY stops text-mode CR-LF translation, and _O_NOINHERIT keeps the descriptor out of
  // child processes.
  return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int StatusOf(int descriptor, FileStatus& status) { return _fstat64(descriptor, &status); }
bool IsFolder(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFDIR; }
bool IsPlain(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFREG; }
int ReadInto(int descriptor, char* into, std::size_t room) {
  // _read takes an unsigned count and returns an int, so one request is capped at 1 GiB.
  constexpr std::size_t kLargestRead = 1u << 30;
  return _read(descriptor, into, static_cast<unsigned>(room < kLargestRead ? room : kLargestRead));
}
int CloseFile(int descriptor) { return _close(descriptor); }
#else
using FileStatus = struct stat;
// Non-blocking, so that opening a pipe does not wait for a writer; the check
// after the open refuses it anyway.
int OpenForReading(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int StatusOf(int descriptor, FileStatus& status) { return ::fstat(descriptor, &status); }
bool IsFolder(const FileStatus& status) { return S_ISDIR(status.st_mode); }
bool IsPlain(const FileStatus& status) { return S_ISREG(status.st_mode); }
ssize_t ReadInto(int descriptor, char* into, std::size_t room) {
  ssize_t got;
  do {
    // A read interrupted by a signal is retried rather than reported as a failure.
    got = ::read(descriptor, into, room);
  } while (got < 0 && errno == EINTR);
  return got;
}
int CloseFile(int descriptor) { return ::close(descriptor); }
#endif

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

PlainFile::~PlainFile() {
  if (descriptor_ >= 0) CloseFile(descriptor_);
}

PlainFile::OpenResult PlainFile::Open(const std::filesystem::path& path,
                                      std::uint64_t largest_size) {
  descriptor_ = OpenForReading(path);
  // descriptor_ stays negative here, so the destructor closes nothing.
  if (descriptor_ < 0) {
    error_ = LastError();
    return OpenResult::kOpenFailed;
  }
  FileStatus status{};
  if (StatusOf(descriptor_, status) != 0) {
    error_ = LastError();
    return OpenResult::kOpenFailed;
  }
  // A refused file keeps its descriptor open until the PlainFile is destroyed.
  if (IsFolder(status)) return OpenResult::kFolder;
  if (!IsPlain(status)) return OpenResult::kNotPlainFile;
  // Set before the limit test, so after kTooLarge Size() still gives the refused file's size.
  size_ = static_cast<std::uint64_t>(status.st_size);
  if (size_ > largest_size) return OpenResult::kTooLarge;
  return OpenResult::kOpened;
}

std::ptrdiff_t PlainFile::ReadSome(char* into, std::size_t room) {
  const auto got = ReadInto(descriptor_, into, room);
  if (got < 0) {
    error_ = LastError();
    return kReadFailed;
  }
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace vk

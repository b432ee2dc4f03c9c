// An image file opened for reading and only then checked: a plain file (not
// a folder, device or pipe) of a size that a firmware file can have. Checking
// the opened file rather than the path leaves no moment in which the path
// could be swapped for a pipe, and the open itself never waits for a writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "image/ByteSource.h"

namespace vk {

class PlainFile final : public ByteSource {
 public:
  enum class OpenResult { kOpened, kOpenFailed, kFolder, kNotPlainFile, kTooLarge };

  PlainFile() = default;
  ~PlainFile() override;
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  // Opens `path`; a file larger than `largest_size` bytes is refused before
  // any of it is read.
  OpenResult Open(const std::filesystem::path& path, std::uint64_t largest_size);

  std::ptrdiff_t ReadSome(char* into, std::size_t room) override;

  // Why the open or the last read failed.
  std::error_code Error() const { return error_; }
  // The size of the opened (or refused) file.
  std::uint64_t Size() const { return size_; }

 private:
  int descriptor_ = -1;
  std::error_code error_;
  std::uint64_t size_ = 0;
};

}  // namespace vk

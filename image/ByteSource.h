// Where the line reader gets its bytes: an opened image file, or text held in
// memory by tests and tools.
#pragma once

#include <cstddef>
#include <string_view>

namespace vk {

class ByteSource {
 public:
  static constexpr std::ptrdiff_t kReadFailed = -1;

  virtual ~ByteSource() = default;
  // Copies up to `room` bytes into `into`: returns how many, 0 at the end,
  // kReadFailed when the bytes cannot be read.
  virtual std::ptrdiff_t ReadSome(char* into, std::size_t room) = 0;
};

// Bytes held in memory; `text` must outlive the source.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : rest_(text) {}
  std::ptrdiff_t ReadSome(char* into, std::size_t room) override {
    const std::string_view piece = rest_.substr(0, room);
    piece.copy(into, piece.size());
    rest_.remove_prefix(piece.size());
    return static_cast<std::ptrdiff_t>(piece.size());
  }

 private:
  std::string_view rest_;
};

}  // namespace vk

// The receiver's flash range 0x80000..0xFFFFF held in memory: image lines of
// 16 bytes (line = address / 16), 0xFF where erased, and one flag per line
// that tells the programming steps which lines carry data.
#pragma once

#include <array>
#include <cstdint>

namespace vk {

class MemoryImage {
 public:
  static constexpr int kFirstLine = 0x8000;
  static constexpr int kLastLine = 0xFFFF;
  static constexpr int kLineCount = kLastLine - kFirstLine + 1;
  static constexpr int kLineSize = 16;
  static constexpr std::uint32_t kFirstAddress = 0x80000;
  static constexpr std::uint32_t kLastAddress = 0xFFFFF;
  static constexpr std::uint8_t kErased = 0xFF;

  MemoryImage() { ClearImage(); }

  // Every cell back to 0xFF, every line flag cleared.
  void ClearImage();

  static constexpr bool ContainsLine(long long line) {
    return line >= kFirstLine && line <= kLastLine;
  }

  // line must lie in kFirstLine..kLastLine, column in 0..15.
  std::uint8_t Cell(int line, int column) const { return cells_[line - kFirstLine][column]; }
  bool LineUsed(int line) const { return used_[line - kFirstLine]; }
  // The 16 cells of one line, for readers that take a line at a time.
  const std::array<std::uint8_t, kLineSize>& LineCells(int line) const {
    return cells_[line - kFirstLine];
  }

  // Stores one byte of a record. A byte below 0xFF marks its line as used;
  // nothing but ClearImage() ever unmarks it. The line must lie in the image.
  void Store(int line, int column, std::uint8_t value) {
    if (value < kErased) used_[line - kFirstLine] = true;
    cells_[line - kFirstLine][column] = value;
  }

  // Stores `count` bytes into one line from `column` on, byte i being
  // next_byte(i), with the flag rule of Store(). column + count must not
  // exceed 16. Used by the parsers: one flag test per line, not per byte.
  template <typename ByteSource>
  void StoreRun(int line, int column, int count, ByteSource next_byte) {
    auto& cells = cells_[line - kFirstLine];
    std::uint8_t lowest = kErased;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t value = next_byte(i);
      cells[column + i] = value;
      lowest = value < lowest ? value : lowest;
    }
    if (lowest < kErased) used_[line - kFirstLine] = true;
  }

 private:
  std::array<std::array<std::uint8_t, kLineSize>, kLineCount> cells_;
  std::array<bool, kLineCount> used_;
};

}  // namespace vk

// Helpers shared by the image tests: a heap-held image, whole-image
// comparisons, record lines with their count and checksum worked out, and a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image/MemoryImage.h"

namespace vk::test {

// The image is about 540 KB: tests keep it on the heap.
inline std::unique_ptr<MemoryImage> NewImage() { return std::make_unique<MemoryImage>(); }

inline std::uint8_t ByteAt(const MemoryImage& image, std::uint32_t address) {
  return image.Cell(static_cast<int>(address / MemoryImage::kLineSize),
                    static_cast<int>(address % MemoryImage::kLineSize));
}

// Succeeds when the image holds `bytes` from `first` on, 0xFF everywhere
// else, and exactly the lines with a byte below 0xFF among `bytes` are used.
::testing::AssertionResult ImageHoldsOnly(const MemoryImage& image, std::uint32_t first,
                                          const std::vector<std::uint8_t>& bytes);

// Succeeds when two images agree in every cell and every line flag.
::testing::AssertionResult SameImage(const MemoryImage& expected, const MemoryImage& actual);

// An S-record line of `type` ('0'..'9') over the address and data digits
// given (any case), with its byte count and a right checksum.
std::string SLine(char type, std::string_view address, std::string_view data);
// An Intel HEX line over the four address digits, the two type digits and
// the data digits given, with its byte count and a right checksum.
std::string HexLine(std::string_view address, std::string_view type, std::string_view data);

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` byte for byte into a file of this folder.
  std::filesystem::path Write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vk::test

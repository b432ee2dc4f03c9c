#include "ImageTestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace vk::test {

::testing::AssertionResult ImageHoldsOnly(const MemoryImage& image, std::uint32_t first,
                                          const std::vector<std::uint8_t>& bytes) {
  for (std::uint32_t address = MemoryImage::kFirstAddress; address <= MemoryImage::kLastAddress;
       ++address) {
    const bool inside = address >= first && address - first < bytes.size();
    const std::uint8_t expected = inside ? bytes[address - first] : MemoryImage::kErased;
    if (ByteAt(image, address) != expected) {
      return ::testing::AssertionFailure()
             << std::hex << "address 0x" << address << " holds 0x" << int{ByteAt(image, address)}
             << ", expected 0x" << int{expected};
    }
  }
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    bool expected = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if ((first + i) / MemoryImage::kLineSize == static_cast<std::uint32_t>(line) &&
          bytes[i] < MemoryImage::kErased) {
        expected = true;
      }
    }
    if (image.LineUsed(line) != expected) {
      return ::testing::AssertionFailure()
             << std::hex << "line 0x" << line << " used " << image.LineUsed(line);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameImage(const MemoryImage& expected, const MemoryImage& actual) {
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    if (expected.LineUsed(line) != actual.LineUsed(line)) {
      return ::testing::AssertionFailure() << std::hex << "flag of line 0x" << line << " differs";
    }
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      if (expected.Cell(line, column) != actual.Cell(line, column)) {
        return ::testing::AssertionFailure()
               << std::hex << "line 0x" << line << " column " << column << ": 0x"
               << int{actual.Cell(line, column)} << " instead of 0x"
               << int{expected.Cell(line, column)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
  std::random_device entropy;
  std::ostringstream name;
  name << "vk-image-test-" << std::hex << entropy() << entropy();
  path_ = std::filesystem::temp_directory_path() / name.str();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

}  // namespace vk::test

/*
 * Implements the shared image-test helpers. ImageHoldsOnly walks every address and then every line
 * flag, and SameImage compares line by line, flag first and then cells; both stop at and report
 * the first mismatch. SLine and HexLine build record lines whose count and checksum come from
 * summing hexadecimal digit pairs. TempDir makes a randomly named folder, writes files into it and
 * removes it with all its contents.
 */
#include "ImageTestSupport.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace vk::test {

::testing::AssertionResult ImageHoldsOnly(const MemoryImage& image, std::uint32_t first,
                                          const std::vector<std::uint8_t>& bytes) {
  for (std::uint32_t address = MemoryImage::kFirstAddress; address <= MemoryImage::kLastAddress;
       ++address) {
    // Testing address >= first first keeps the unsigned subtraction from wrapping.
    const bool inside = address >= first && address - first < bytes.size();
    const std::uint8_t expected = inside ? bytes[address - first] : MemoryImage::kErased;
    if (ByteAt(image, address) != expected) {
      return ::testing::AssertionFailure()
             << std::hex << "address 0x" << address << " holds 0x" << int{ByteAt(image, address)}
             << ", expected 0x" << int{expected};
    }
  }
  // A line must be flagged exactly when one of `bytes` falls into it with a value below kErased. A
  // byte equal to kErased does not mark its line.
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
  // The flag is compared before the cells, so a flag difference is the one reported.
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

namespace {

// Adds each two-digit hexadecimal pair, in any case, and ignores an odd trailing digit; "0A10"
// gives 0x0A + 0x10 = 0x1A.
unsigned SumOfPairs(std::string_view digits) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    sum += static_cast<unsigned>(std::stoul(std::string(digits.substr(i, 2)), nullptr, 16));
  }
  return sum;
}

std::string TwoDigits(unsigned value) {
  char digits[3];
  // Only the low byte is printed, so a sum that wrapped past 0xFF still yields its correct last
  // two digits.
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  return digits;
}

}  // namespace

// The count covers the address bytes, the data bytes and the checksum byte. The checksum is the
// ones' complement of the sum; SLine('1', "0000", "AB") gives count 04, sum 0xAF and
// "S1040000AB50".
std::string SLine(char type, std::string_view address, std::string_view data) {
  const std::string counted =
      TwoDigits(static_cast<unsigned>((address.size() + data.size()) / 2 + 1)) +
      std::string(address) + std::string(data);
  return std::string("S") + type + counted + TwoDigits(0xFF - SumOfPairs(counted));
}

// The count covers only the data bytes. The checksum is the two's complement; HexLine("0000",
// "01", "") gives sum 1 and ":00000001FF", and a zero sum prints "00".
std::string HexLine(std::string_view address, std::string_view type, std::string_view data) {
  const std::string counted = TwoDigits(static_cast<unsigned>(data.size() / 2)) +
                              std::string(address) + std::string(type) + std::string(data);
  return ":" + counted + TwoDigits(0x100 - SumOfPairs(counted));
}

TempDir::TempDir() {
  std::random_device entropy;
  std::ostringstream name;
  name << "vk-image-test-" << std::hex << entropy() << entropy();
  path_ = std::filesystem::temp_directory_path() / name.str();
  std::filesystem::create_directories(path_);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  // Binary mode keeps the content from any newline translation.
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

}  // namespace vk::test

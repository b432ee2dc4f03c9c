#include "image/LoadOutcome.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace vk {
namespace {

// What each refused-line code means, by code 1..15.
constexpr std::array<std::string_view, 16> kLineCauses = {
    "",
    "the line is too short for an Intel HEX record",
    "the record announces more than 16 data bytes",
    "the line's length does not match the record's byte count",
    "the record type is not one of 00 to 05",
    "",  // outside the flash: worded with its address
    "the record's column lies beyond its 16-byte line",
    "",  // past the line's end: worded with its address
    "the record's checksum is wrong (the file is damaged)",
    "",  // not a record: worded by format
    "the record type is not one of 00 to 05",
    "the record's checksum is wrong (the file is damaged)",
    "the line is shorter than its byte count announces (the file is cut short)",
    "the address record's checksum is wrong (the file is damaged)",
    "the address record does not carry exactly two bytes",
    "",  // no data: the whole file, not a line
};

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

std::string OutsideFlash(std::uint32_t address) {
  return "address " + Hex(address) + " lies outside the receiver's flash (0x80000-0xFFFFF)";
}

std::string NotARecord(const LoadOutcome& outcome) {
  const char* first = outcome.intel_hex ? "\":\"" : "\"S\"";
  return std::string("the line is empty or does not begin with ") + first +
         (outcome.intel_hex ? " (read as Intel HEX: the name ends in HEX)"
                            : " (read as S-records: the name does not end in HEX)");
}

std::string LineCause(const LoadOutcome& outcome) {
  switch (outcome.status) {
    case kHexLineOutsideImage:
      return OutsideFlash(outcome.address);
    case kHexRunsPastLine:
      return "the record at " + Hex(outcome.address) + " runs past the end of its 16-byte line";
    case kParseBadStart:
      return NotARecord(outcome);
    default:
      if (outcome.status > 0 && outcome.status < static_cast<int>(kLineCauses.size()))
        return std::string(kLineCauses[outcome.status]);
      return "code " + std::to_string(outcome.status);
  }
}

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

std::string Lowered(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Line(const LoadOutcome& outcome) {
  return "Line " + std::to_string(outcome.line_number) + ": ";
}

}  // namespace

std::string DescribeFailure(const LoadOutcome& outcome) {
  switch (outcome.failure) {
    case LoadFailure::kNone:
      return "";
    case LoadFailure::kOpenFailed:
      return "The file could not be opened: " + Lowered(outcome.error.message()) + ".";
    case LoadFailure::kFolder:
      return "This is a folder, not a firmware file.";
    case LoadFailure::kNotPlainFile:
      return "This is a device or pipe, not a plain file.";
    case LoadFailure::kTooLarge:
      return "The file holds " + Megabytes(outcome.file_size) +
             "; no firmware file is larger than " + Megabytes(kLargestImageFile) + ".";
    case LoadFailure::kReadFailed:
      return "The file could not be read after line " + std::to_string(outcome.line_number) + ": " +
             Lowered(outcome.error.message()) + ".";
    case LoadFailure::kOutsideImage:
      return Line(outcome) + OutsideFlash(outcome.address) + ".";
    case LoadFailure::kRefusedLine:
      if (outcome.status == kNoFirmwareData) {
        return "The file holds no firmware data: none of its " +
               std::to_string(outcome.line_number) + " lines stores a byte.";
      }
      return Line(outcome) + LineCause(outcome) + ".";
  }
  return "";
}

}  // namespace vk

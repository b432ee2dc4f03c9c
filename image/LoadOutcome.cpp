/*
 * Turns a LoadOutcome into the sentence shown to the user. DescribeFailure() picks a wording by
 * failure kind. Refused lines go through LineCause(), which words the codes that need the
 * outcome's details (address, earlier line, column and character, record counts, the format and
 * how it was chosen) and takes the rest from kLineCauses, indexed by code. The helpers only format
 * numbers, characters and sizes.
 */
#include "image/LoadOutcome.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace vk {
namespace {

// What each refused-line code means, by code 1..22; an empty text is worded
// with the outcome's details below, or belongs to a code no longer given.
constexpr std::array<std::string_view, 23> kLineCauses = {
    "",
    "the line is too short for an Intel HEX record",
    "",  // no longer given
    "the line's length does not match the record's byte count",
    "the record type is not one of 00 to 05",
    "",  // outside the flash: worded with its address
    "the record's column lies beyond its 16-byte line",
    "",  // no longer given
    "the record's checksum is wrong (the file is damaged)",
    "",  // not a record: worded by format
    "the record type is not one of 00 to 05",
    "the record's checksum is wrong (the file is damaged)",
    "the line is shorter than its byte count announces (the file is cut short)",
    "the address record's checksum is wrong (the file is damaged)",
    "the address record does not carry exactly two bytes",
    "",  // no data: the whole file, not a line
    "",  // without its end record: worded by format
    "",  // after the end record: worded with the end record's line
    "",  // overlap: worded with the address and the earlier line
    "",  // not a hexadecimal digit: worded with the character
    "the end or start-address record's checksum is wrong (the file is damaged)",
    "the record type is not one of S0 to S3 or S5 to S9",
    "",  // record count: worded with both counts
};

// Sixteen bytes hold "0x", up to eight digits and the terminator; 0x80000 prints as "0x80000".
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

std::string OutsideFlash(std::uint32_t address) {
  return "address " + Hex(address) + " lies outside the receiver's flash (0x80000-0xFFFFF)";
}

// name_chose_format stays set only when the first non-blank line began with neither ":" nor "S",
// so this sentence says that the name, not a record, decided the format.
std::string HowFormatWasChosen(const LoadOutcome& outcome) {
  if (outcome.name_chose_format) {
    return outcome.intel_hex ? "read as Intel HEX: the name ends in HEX"
                             : "read as S-records: the name does not end in HEX";
  }
  return outcome.intel_hex ? "the file's first record is Intel HEX"
                           : "the file's first record is an S-record";
}

std::string NotARecord(const LoadOutcome& outcome) {
  const char* first = outcome.intel_hex ? "\":\"" : "\"S\"";
  return std::string("the line is empty or does not begin with ") + first + " (" +
         HowFormatWasChosen(outcome) + ")";
}

std::string WithoutEnd(const LoadOutcome& outcome) {
  return std::string("the file ends after this line without its end record (") +
         (outcome.intel_hex ? ":00000001FF" : "S7, S8 or S9, or a closing S5 count") +
         "): it is cut short";
}

// A character as a reader finds it in an editor.
std::string Character(char c) {
  // Spaces and tabs are named because an editor shows nothing for them. Other control bytes and
  // bytes from 0x7F up are given in hex, so a Ctrl-Z reads "the byte 0x1A", and a printable
  // character is quoted, such as "G".
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a space";
  if (c == '\t') return "a tab";
  if (byte < 0x20 || byte >= 0x7F) return "the byte " + Hex(byte);
  return std::string("\"") + c + "\"";
}

std::string LineCause(const LoadOutcome& outcome) {
  switch (outcome.status) {
    // Codes whose sentence needs details from the outcome are worded here; every other code falls
    // through to the table.
    case kHexLineOutsideImage:
      return OutsideFlash(outcome.address);
    case kParseBadStart:
      return NotARecord(outcome);
    case kFileWithoutEnd:
      return WithoutEnd(outcome);
    case kRecordAfterEnd:
      return "the file goes on after its end record (line " + std::to_string(outcome.earlier_line) +
             "): two files joined, or a record misplaced";
    case kRecordsOverlap:
      return "address " + Hex(outcome.address) + " was already stored by line " +
             std::to_string(outcome.earlier_line) +
             " (records overlap: each flash byte may be stored only once)";
    case kNotHexDigit:
      return "column " + std::to_string(outcome.column) + " holds " + Character(outcome.character) +
             ", which is not a hexadecimal digit (the file is damaged)";
    case kRecordCountDiffers:
      return "the record count says " + std::to_string(outcome.stated_records) +
             " data records, but " + std::to_string(outcome.data_records) +
             " came before it (a line is missing or added)";
    default:
      // Codes outside the table, including 0 and negative ones, are given by number, for example
      // "code 40".
      if (outcome.status > 0 && outcome.status < static_cast<int>(kLineCauses.size()))
        return std::string(kLineCauses[outcome.status]);
      return "code " + std::to_string(outcome.status);
  }
}

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  // Binary megabytes with one decimal: 3,145,728 bytes reads "3.0 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

std::string Lowered(std::string text) {
  // Only the first character is lowered, so a system message can follow a colon mid-sentence:
  // "Permission denied" becomes "permission denied".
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
      // Finish() reports the no-data code with line_number set to the number of lines read, so it
      // is worded as a count of lines rather than with a line prefix.
      if (outcome.status == kNoFirmwareData) {
        return "The file holds no firmware data: none of its " +
               std::to_string(outcome.line_number) + " lines stores a byte.";
      }
      return Line(outcome) + LineCause(outcome) + ".";
  }
  // Reached only for a failure value that no case names.
  return "";
}

}  // namespace vk

// Stores Motorola S-record and Intel HEX text lines into a MemoryImage. Both
// parsers are lax: fields sit at fixed character positions, a character that
// is not a hexadecimal digit ends a number, and problems are reported through
// ParseStatus(), which the caller inspects after each line.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/MemoryImage.h"

namespace vk {

// Values of ParseStatus(): 0 accepted (stored or passed over), 1..10 errors.
enum ParseStatusCode : std::int16_t {
  kParseAccepted = 0,
  kHexTooShort = 1,          // under 13 characters and not ":00000001FF"
  kHexCountTooLarge = 2,     // byte count above 16
  kHexLengthMismatch = 3,    // length differs from 2 x count + 11
  kHexBadTypeDigit = 4,      // first digit of the record type is not "0"
  kHexLineOutsideImage = 5,  // data record's image line outside 0x8000..0xFFFF
  kHexColumnTooLarge = 6,    // data record's column above 15
  kHexRunsPastLine = 7,      // column + count above 16
  kHexBadChecksum = 8,       // record bytes do not sum to 0 modulo 256
  kParseBadStart = 9,        // first character not ":" / "S", or an empty line
  kHexUnsupportedType = 10,  // record type other than 00..03
};

// How a parse ended. kOutOfImage: an S-record data byte fell outside
// 0x80000..0xFFFFF. The bytes of the record before it stay stored,
// ParseStatus() stays 0, and the caller must stop reading lines.
enum class RecordEnd { kLineDone, kOutOfImage };

class RecordParser {
 public:
  // The parser writes into `image`, which must outlive it.
  explicit RecordParser(MemoryImage& image) : image_(image) {}

  // One Motorola S-record line (S1, S2 and S3 store data; every other type
  // is passed over). The record's checksum is not tested.
  [[nodiscard]] RecordEnd ParseSRecord(std::string_view line);

  // One Intel HEX line. A type-02 record sets the base (segment x 16) that
  // the data records after it in the same file are placed at; 01 and 03 are
  // passed over.
  void ParseHexRecord(std::string_view line);

  std::int16_t ParseStatus() const { return parse_status_; }

  // Back to base 0 for the Intel HEX records of the next file.
  void ResetSegmentBase() { segment_base_ = 0; }

 private:
  std::int16_t CheckHexLine(std::string_view line) const;
  std::int16_t StoreHexData(std::string_view line);
  void ReadSegmentBase(std::string_view line);

  MemoryImage& image_;
  std::int16_t parse_status_ = kParseAccepted;
  std::uint32_t segment_base_ = 0;
};

}  // namespace vk

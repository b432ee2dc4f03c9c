// Stores Motorola S-record and Intel HEX text lines into a MemoryImage. Fields
// sit at fixed character positions and a character that is not a hexadecimal
// digit ends a number, but a record is stored only once its length and its
// checksum agree with its byte count. Problems are reported through
// ParseStatus(), which the caller inspects after each line.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/MemoryImage.h"

namespace vk {

// Values of ParseStatus(): 0 accepted (stored or passed over), 1..10 the
// original errors, 11 and up the integrity checks added on top of them.
enum ParseStatusCode : std::int16_t {
  kParseAccepted = 0,
  kHexTooShort = 1,             // under 13 characters and not ":00000001FF"
  kHexCountTooLarge = 2,        // byte count above 16
  kHexLengthMismatch = 3,       // length differs from 2 x count + 11
  kHexBadTypeDigit = 4,         // first digit of the record type is not "0"
  kHexLineOutsideImage = 5,     // data record's image line outside 0x8000..0xFFFF
  kHexColumnTooLarge = 6,       // data record's column above 15
  kHexRunsPastLine = 7,         // column + count above 16
  kHexBadChecksum = 8,          // data record's bytes do not sum to 0 modulo 256
  kParseBadStart = 9,           // first character not ":" / "S", or an empty line
  kHexUnsupportedType = 10,     // record type other than 00..05
  kSRecordBadChecksum = 11,     // S-record bytes do not sum to 0xFF modulo 256
  kSRecordCutShort = 12,        // S-record line shorter than its byte count announces
  kHexAddressBadChecksum = 13,  // 02 or 04 record whose bytes do not sum to 0
  kHexAddressBadCount = 14,     // 02 or 04 record that does not carry two bytes
  kNoFirmwareData = 15,         // a whole file stored no data byte (file loader)
};

// How a parse ended. kOutOfImage: an S-record data byte fell outside
// 0x80000..0xFFFFF (RefusedAddress() says where). The bytes of the record
// before it stay stored, ParseStatus() stays 0, and the caller must stop
// reading lines.
enum class RecordEnd { kLineDone, kOutOfImage };

class RecordParser {
 public:
  // The parser writes into `image`, which must outlive it.
  explicit RecordParser(MemoryImage& image) : image_(image) {}

  // One Motorola S-record line (S1, S2 and S3 store data; every other type
  // is passed over unchecked).
  [[nodiscard]] RecordEnd ParseSRecord(std::string_view line);

  // One Intel HEX line. Type 02 sets the base to segment x 16 and type 04 to
  // the upper 16 address bits for the data records after it in the same
  // file; 01, 03 and 05 are passed over.
  void ParseHexRecord(std::string_view line);

  std::int16_t ParseStatus() const { return parse_status_; }
  // Where the last refused record lay: the first address outside the image,
  // or the start of a record that ran past its image line.
  std::uint32_t RefusedAddress() const { return refused_address_; }
  // Data records and data bytes stored since the parser was made.
  std::int64_t RecordsStored() const { return records_stored_; }
  std::int64_t BytesStored() const { return bytes_stored_; }

  // Back to base 0 for the Intel HEX records of the next file.
  void ResetSegmentBase() { address_base_ = 0; }

 private:
  std::int16_t CheckHexLine(std::string_view line) const;
  std::int16_t StoreHexData(std::string_view line);
  std::int16_t ReadAddressBase(std::string_view line, int type);
  void CountStored(std::uint32_t bytes);

  MemoryImage& image_;
  std::int16_t parse_status_ = kParseAccepted;
  std::uint32_t address_base_ = 0;
  std::uint32_t refused_address_ = 0;
  std::int64_t records_stored_ = 0;
  std::int64_t bytes_stored_ = 0;
};

}  // namespace vk

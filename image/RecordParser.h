// Stores Motorola S-record and Intel HEX text lines into a MemoryImage. Fields
// sit at fixed character positions; a record is stored only once every one of
// its characters is a hexadecimal digit and its length and checksum agree
// with its byte count. Problems are reported through ParseStatus(), which the
// caller inspects after each line; what only a whole file can show (an end
// record, bytes stored twice) is checked by WholeFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/MemoryImage.h"

namespace vk {

// Values of ParseStatus(): 0 accepted (stored or passed over), 1..10 the
// original errors, 11 and up the integrity checks added on top of them.
// Codes 2 and 7 are no longer given: an Intel HEX record may carry up to 255
// bytes and continue into the next image line, as an S-record may.
enum ParseStatusCode : std::int16_t {
  kParseAccepted = 0,
  kHexTooShort = 1,             // under 13 characters and not ":00000001FF"
  kHexCountTooLarge = 2,        // no longer given (was: byte count above 16)
  kHexLengthMismatch = 3,       // length differs from 2 x count + 11
  kHexBadTypeDigit = 4,         // first digit of the record type is not "0"
  kHexLineOutsideImage = 5,     // data record reaching outside 0x80000..0xFFFFF
  kHexColumnTooLarge = 6,       // data record's column above 15 (cannot occur)
  kHexRunsPastLine = 7,         // no longer given (was: column + count above 16)
  kHexBadChecksum = 8,          // data record's bytes do not sum to 0 modulo 256
  kParseBadStart = 9,           // first character not ":" / "S", or an empty line
  kHexUnsupportedType = 10,     // record type other than 00..05 (06..09, 0A..0F)
  kSRecordBadChecksum = 11,     // S-record bytes do not sum to 0xFF modulo 256
  kSRecordCutShort = 12,        // S-record line shorter than its byte count announces
  kHexAddressBadChecksum = 13,  // 02 or 04 record whose bytes do not sum to 0
  kHexAddressBadCount = 14,     // 02 or 04 record that does not carry two bytes
  kNoFirmwareData = 15,         // a whole file stored no data byte (file loader)
  kFileWithoutEnd = 16,         // the file ends without its end record (file loader)
  kRecordAfterEnd = 17,         // a line follows the end record (file loader)
  kRecordsOverlap = 18,         // a flash byte stored by two records (file loader)
  kNotHexDigit = 19,            // a character of a record is not a hexadecimal digit
  kHexEndBadChecksum = 20,      // 01, 03 or 05 record whose bytes do not sum to 0
  kSRecordUnknownType = 21,     // S-record type other than S0..S3, S5..S9
  kRecordCountDiffers = 22,     // S5 or S6 count differs from the data records before it
};

// How a parse ended. kOutOfImage: an S-record data byte fell outside
// 0x80000..0xFFFFF (RefusedAddress() says where). The bytes of the record
// before it stay stored, ParseStatus() stays 0, and the caller must stop
// reading lines.
enum class RecordEnd { kLineDone, kOutOfImage };

// What an accepted line was, for the checks over the whole file.
enum class RecordKind : std::uint8_t {
  kData,         // S1, S2, S3 or Intel HEX 00 (possibly without data bytes)
  kEnd,          // S7, S8, S9 or Intel HEX 01: nothing may follow it
  kRecordCount,  // S5 or S6: the number of data records before it
  kOther,        // a header, an address or a start-address record
};

struct AcceptedRecord {
  RecordKind kind = RecordKind::kOther;
  std::uint32_t address = 0;       // kData: where its bytes begin
  std::uint32_t length = 0;        // kData: how many bytes it stored
  std::uint32_t stated_count = 0;  // kRecordCount: the count it states
};

// The verdict of the checks on one line (defined with the checks).
struct LineCheck;

class RecordParser {
 public:
  // The parser writes into `image`, which must outlive it.
  explicit RecordParser(MemoryImage& image) : image_(image) {}

  // One Motorola S-record line (S1, S2 and S3 store data; S0, S5..S9 are
  // checked and store nothing).
  [[nodiscard]] RecordEnd ParseSRecord(std::string_view line);

  // One Intel HEX line. Type 02 sets the base to segment x 16 and type 04 to
  // the upper 16 address bits for the data records after it in the same
  // file; 01, 03 and 05 are checked and store nothing.
  void ParseHexRecord(std::string_view line);

  std::int16_t ParseStatus() const { return parse_status_; }
  // Where the last refused record lay: its first address outside the image.
  std::uint32_t RefusedAddress() const { return refused_address_; }
  // After kNotHexDigit: the 1-based position of the first character that is
  // not a hexadecimal digit.
  std::size_t RefusedColumn() const { return refused_column_; }
  // What the last line was, when it was accepted.
  const AcceptedRecord& LastRecord() const { return last_record_; }
  // Data records and data bytes stored since the parser was made.
  std::int64_t RecordsStored() const { return records_stored_; }
  std::int64_t BytesStored() const { return bytes_stored_; }

  // Back to base 0 for the Intel HEX records of the next file.
  void ResetSegmentBase() { address_base_ = 0; }

 private:
  // Takes the checks' verdict on a line; true when it was accepted.
  bool Accept(const LineCheck& check);
  std::int16_t StoreHexData(const std::uint8_t* bytes, std::uint32_t count);
  std::int16_t ReadAddressBase(const std::uint8_t* bytes, std::uint32_t count, int type);
  RecordEnd StoreSRecordData(const std::uint8_t* bytes, std::uint32_t count, int address_bytes);
  void CountStored(std::uint32_t bytes);

  MemoryImage& image_;
  std::int16_t parse_status_ = kParseAccepted;
  std::uint32_t address_base_ = 0;
  std::uint32_t refused_address_ = 0;
  std::size_t refused_column_ = 0;
  AcceptedRecord last_record_;
  std::int64_t records_stored_ = 0;
  std::int64_t bytes_stored_ = 0;
};

}  // namespace vk

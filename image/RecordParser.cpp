#include "image/RecordParser.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/HexField.h"

namespace vk {

// The status the checks on one line come to, and where a character that is
// not a hexadecimal digit stands.
struct LineCheck {
  std::int16_t status = kParseAccepted;
  std::size_t column = 0;
};

namespace {

// Character positions count from 1 at the first character of the line.
constexpr std::size_t kSRecordTypePosition = 2;
constexpr std::size_t kSRecordCountPosition = 3;
// "S", the type digit and the count pair come before the counted bytes.
constexpr std::size_t kSRecordCountedFrom = 5;
// The count, address, data and checksum bytes of an S-record sum to 0xFF.
constexpr std::uint32_t kSRecordSum = 0xFF;

// What each S-record type holds, by its digit. S4 is reserved.
struct SRecordType {
  bool known;
  RecordKind kind;
  int address_bytes;
};
constexpr std::array<SRecordType, 10> kSRecordTypes = {{
    {true, RecordKind::kOther, 2},        // S0 header
    {true, RecordKind::kData, 2},         // S1
    {true, RecordKind::kData, 3},         // S2
    {true, RecordKind::kData, 4},         // S3
    {false, RecordKind::kOther, 0},       // S4
    {true, RecordKind::kRecordCount, 2},  // S5
    {true, RecordKind::kRecordCount, 3},  // S6
    {true, RecordKind::kEnd, 4},          // S7, after S3 records
    {true, RecordKind::kEnd, 3},          // S8, after S2 records
    {true, RecordKind::kEnd, 2},          // S9, after S1 records
}};

const SRecordType* FindSRecordType(char digit) {
  if (digit < '0' || digit > '9') return nullptr;
  const SRecordType& type = kSRecordTypes[static_cast<std::size_t>(digit - '0')];
  return type.known ? &type : nullptr;
}

constexpr std::string_view kHexEndOfFile = ":00000001FF";
constexpr std::size_t kHexShortestLine = 13;
constexpr std::size_t kHexCountPosition = 2;
constexpr std::size_t kHexTypePosition = 8;
constexpr std::size_t kHexLineOverhead = 11;   // ":" count address type checksum
constexpr std::uint32_t kHexByteOverhead = 5;  // count, two address, type, checksum
constexpr std::uint32_t kHexAddressCount = 2;  // the two bytes of a 02 or 04 record
// Where the decoded bytes of an Intel HEX record sit, from its count on.
constexpr std::size_t kHexAddressByte = 1;
constexpr std::size_t kHexTypeByte = 3;
constexpr std::size_t kHexDataByte = 4;

// Intel HEX record types.
enum HexType : int {
  kHexTypeData = 0,
  kHexTypeEndOfFile = 1,
  kHexTypeSegment = 2,       // base = segment x 16
  kHexTypeStartSegment = 3,  // start address: nothing to store
  kHexTypeLinear = 4,        // base = upper 16 address bits
  kHexTypeStartLinear = 5,   // start address: nothing to store
};
constexpr std::uint32_t kSegmentScale = 16;
constexpr int kLinearShift = 16;

// The largest byte count a record's two count digits can give.
constexpr std::uint32_t kLargestCount = 0xFF;
// The bytes of one record, each decoded once: the longest Intel HEX record
// (255 data bytes and five of framing) fits, and so does any S-record.
using RecordBytes = std::array<std::uint8_t, kLargestCount + kHexByteOverhead>;

// Decodes `count` byte pairs from 1-based `position` on, which must lie
// within the line. Returns the column of the first character that is not a
// hexadecimal digit, or 0 when every pair decoded.
std::size_t DecodePairs(std::string_view line, std::size_t position, std::uint32_t count,
                        std::uint8_t* bytes) {
  const char* const text = line.data() + (position - 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* const pair = text + 2 * i;
    if (!DecodeHexPair(pair, bytes[i])) return position + 2 * i + (IsHexDigit(pair[0]) ? 1 : 0);
  }
  return 0;
}

std::uint32_t SumOfBytes(const std::uint8_t* bytes, std::uint32_t count) {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < count; ++i) sum += bytes[i];
  return sum % 256;
}

std::uint32_t BigEndian(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// How many of `count` bytes from `address` on lie in the image before the
// first one that does not.
std::uint32_t BytesInImage(std::uint64_t address, std::uint32_t count) {
  if (address < MemoryImage::kFirstAddress || address > MemoryImage::kLastAddress) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, MemoryImage::kLastAddress + 1 - address));
}

// Stores `count` bytes from `address` on, continuing into the next image line
// where a record crosses one; every byte must lie in the image. A free
// function taking the image as an argument: stores through byte pointers
// would otherwise make the compiler reload the parser's members for every
// byte.
void StoreAcrossLines(MemoryImage& image, std::uint32_t address, const std::uint8_t* bytes,
                      std::uint32_t count) {
  int line = static_cast<int>(address / MemoryImage::kLineSize);
  int column = static_cast<int>(address % MemoryImage::kLineSize);
  while (count > 0) {
    const int run = static_cast<int>(std::min<std::uint32_t>(
        MemoryImage::kLineSize - static_cast<std::uint32_t>(column), count));
    image.StoreRun(line, column, run, [bytes](int i) { return bytes[i]; });
    bytes += run;
    count -= static_cast<std::uint32_t>(run);
    column = 0;
    ++line;
  }
}

constexpr LineCheck NotHexAt(std::size_t column) { return LineCheck{kNotHexDigit, column}; }

// One S-record decoded: the count and the bytes it counts (address, data,
// checksum), zeroed beyond them.
struct SRecord {
  std::uint8_t count = 0;
  RecordBytes bytes{};
};

// Only a whole record whose digits are all hexadecimal and whose checksum
// agrees is stored: a cut or damaged line would otherwise put made-up bytes
// into the flash. Decodes the record into `record` on the way.
LineCheck CheckSRecordLine(std::string_view line, const SRecordType*& type, SRecord& record) {
  if (line.empty() || line[0] != 'S') return {kParseBadStart};
  if (line.size() < kSRecordTypePosition) return {kSRecordCutShort};
  type = FindSRecordType(line[kSRecordTypePosition - 1]);
  if (type == nullptr) return {kSRecordUnknownType};
  if (line.size() < kSRecordCountedFrom - 1) return {kSRecordCutShort};
  if (const std::size_t column = DecodePairs(line, kSRecordCountPosition, 1, &record.count)) {
    return NotHexAt(column);
  }
  if (line.size() < kSRecordCountedFrom - 1 + 2 * std::size_t{record.count}) {
    return {kSRecordCutShort};
  }
  // Address, data and checksum; what follows the checksum pair is not read.
  if (const std::size_t column =
          DecodePairs(line, kSRecordCountedFrom, record.count, record.bytes.data())) {
    return NotHexAt(column);
  }
  if ((record.count + SumOfBytes(record.bytes.data(), record.count)) % 256 != kSRecordSum) {
    return {kSRecordBadChecksum};
  }
  return {};
}

// The checks that every Intel HEX line passes before its type counts.
LineCheck CheckHexLine(std::string_view line) {
  if (line.empty() || line[0] != ':') return {kParseBadStart};
  if (line.size() < kHexShortestLine) {
    return {line == kHexEndOfFile ? kParseAccepted : kHexTooShort};
  }
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (!IsHexDigit(line[i])) return NotHexAt(i + 1);
  }
  const std::uint32_t count = ReadHexField(line, kHexCountPosition, 2);
  if (line.size() != 2 * count + kHexLineOverhead) return {kHexLengthMismatch};
  if (line[kHexTypePosition - 1] != '0') return {kHexBadTypeDigit};
  if (ReadHexField(line, kHexTypePosition + 1, 1) > kHexTypeStartLinear) {
    return {kHexUnsupportedType};
  }
  return {};
}

}  // namespace

RecordEnd RecordParser::ParseSRecord(std::string_view line) {
  last_record_ = {};
  const SRecordType* type = nullptr;
  SRecord record;
  if (!Accept(CheckSRecordLine(line, type, record))) return RecordEnd::kLineDone;
  last_record_.kind = type->kind;
  if (type->kind == RecordKind::kRecordCount) {
    last_record_.stated_count = BigEndian(record.bytes.data(), type->address_bytes);
  }
  if (type->kind != RecordKind::kData) return RecordEnd::kLineDone;
  return StoreSRecordData(record.bytes.data(), record.count, type->address_bytes);
}

// The data run ends before the checksum byte whatever the address width.
RecordEnd RecordParser::StoreSRecordData(const std::uint8_t* bytes, std::uint32_t count,
                                         int address_bytes) {
  const auto framing = static_cast<std::uint32_t>(address_bytes) + 1;
  const std::uint32_t address = BigEndian(bytes, address_bytes);
  const std::uint32_t data_count = count > framing ? count - framing : 0;
  last_record_.address = address;
  last_record_.length = data_count;
  if (data_count == 0) return RecordEnd::kLineDone;
  const std::uint32_t inside = BytesInImage(address, data_count);
  StoreAcrossLines(image_, address, bytes + address_bytes, inside);
  if (inside < data_count) {
    refused_address_ = address + inside;
    return RecordEnd::kOutOfImage;
  }
  CountStored(data_count);
  return RecordEnd::kLineDone;
}

void RecordParser::ParseHexRecord(std::string_view line) {
  last_record_ = {};
  if (!Accept(CheckHexLine(line))) return;
  if (line.size() < kHexShortestLine) {  // ":00000001FF"
    last_record_.kind = RecordKind::kEnd;
    return;
  }
  // CheckHexLine() found every character hexadecimal and the length right.
  const std::uint32_t count = ReadHexField(line, kHexCountPosition, 2);
  RecordBytes bytes;
  (void)DecodePairs(line, kHexCountPosition, count + kHexByteOverhead, bytes.data());
  const int type = bytes[kHexTypeByte];
  switch (type) {
    case kHexTypeData:
      parse_status_ = StoreHexData(bytes.data(), count);
      return;
    case kHexTypeSegment:
    case kHexTypeLinear:
      parse_status_ = ReadAddressBase(bytes.data(), count, type);
      return;
    default:  // end of file or a start address: checked, nothing stored
      if (SumOfBytes(bytes.data(), count + kHexByteOverhead) != 0) {
        parse_status_ = kHexEndBadChecksum;
        return;
      }
      if (type == kHexTypeEndOfFile) last_record_.kind = RecordKind::kEnd;
  }
}

// An address record moves every later data record, so it is checked like
// one before it takes effect: one wrong digit must not shift the image.
std::int16_t RecordParser::ReadAddressBase(const std::uint8_t* bytes, std::uint32_t count,
                                           int type) {
  if (count != kHexAddressCount) return kHexAddressBadCount;
  if (SumOfBytes(bytes, count + kHexByteOverhead) != 0) return kHexAddressBadChecksum;
  const std::uint32_t value = BigEndian(bytes + kHexDataByte, 2);
  address_base_ = type == kHexTypeSegment ? value * kSegmentScale : value << kLinearShift;
  return kParseAccepted;
}

// A data record's address is the base plus its own 16-bit address; its bytes
// may continue into the next image lines, but all of them must lie in the
// image.
std::int16_t RecordParser::StoreHexData(const std::uint8_t* bytes, std::uint32_t count) {
  const std::uint32_t address = address_base_ + BigEndian(bytes + kHexAddressByte, 2);
  if (BytesInImage(address, 1) == 0) {  // also for a record without data bytes
    refused_address_ = address;
    return kHexLineOutsideImage;
  }
  const std::uint32_t inside = BytesInImage(address, count);
  if (inside < count) {
    refused_address_ = address + inside;
    return kHexLineOutsideImage;
  }
  if (SumOfBytes(bytes, count + kHexByteOverhead) != 0) return kHexBadChecksum;
  StoreAcrossLines(image_, address, bytes + kHexDataByte, count);
  last_record_ = {RecordKind::kData, address, count, 0};
  if (count > 0) CountStored(count);
  return kParseAccepted;
}

bool RecordParser::Accept(const LineCheck& check) {
  parse_status_ = check.status;
  refused_column_ = check.column;
  return check.status == kParseAccepted;
}

void RecordParser::CountStored(std::uint32_t bytes) {
  ++records_stored_;
  bytes_stored_ += bytes;
}

}  // namespace vk

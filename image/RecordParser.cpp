#include "image/RecordParser.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/HexField.h"

namespace vk {
namespace {

// Character positions count from 1 at the first character of the line.
constexpr std::size_t kSRecordCountPosition = 3;
// "S", the type digit and the count pair come before the counted bytes.
constexpr std::size_t kSRecordCountedFrom = 4;
constexpr int kLastSRecordDataType = 3;
// The count, address, data and checksum bytes of an S-record sum to 0xFF.
constexpr std::uint32_t kSRecordSum = 0xFF;

constexpr std::string_view kHexEndOfFile = ":00000001FF";
constexpr std::size_t kHexShortestLine = 13;
constexpr std::size_t kHexCountPosition = 2;
constexpr std::size_t kHexLinePosition = 4;  // three digits of image line
constexpr std::size_t kHexColumnPosition = 7;
constexpr std::size_t kHexTypePosition = 8;
constexpr std::size_t kHexDataPosition = 10;
constexpr std::size_t kHexLineOverhead = 11;   // ":" count address type checksum
constexpr std::uint32_t kHexByteOverhead = 5;  // count, two address, type, checksum
constexpr std::uint32_t kHexMaxCount = 16;
constexpr std::uint32_t kHexAddressCount = 2;  // the two bytes of a 02 or 04 record

// Intel HEX record types by their second digit.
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

// A record-type digit; anything that is not a decimal digit counts as 0.
int TypeDigit(std::string_view line, std::size_t position) {
  if (position > line.size()) return 0;
  const char c = line[position - 1];
  return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::uint8_t ReadHexByte(std::string_view line, std::size_t position) {
  return static_cast<std::uint8_t>(ReadHexField(line, position, 2));
}

// Sum, modulo 256, of `count` byte pairs from `position` on.
std::uint32_t SumOfBytes(std::string_view line, std::size_t position, std::uint32_t count) {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < count; ++i) sum += ReadHexByte(line, position + 2 * i);
  return sum % 256;
}

bool HexSumIsZero(std::string_view line, std::uint32_t count) {
  return SumOfBytes(line, kHexCountPosition, count + kHexByteOverhead) == 0;
}

// The bytes of an S-record from its count on, each decoded once: the sum
// check and the stores read them from here.
struct SRecordBytes {
  // [0] the count, then the counted bytes; only the first count + 1 are set.
  std::array<std::uint8_t, 256> byte;
  std::uint32_t count = 0;
};

// Stores the data run of an S1, S2 or S3 record whose bytes passed the sum
// check. A free function taking the image as an argument: stores through
// byte pointers would otherwise make the compiler reload the parser's
// members for every byte.
RecordEnd StoreSRecordRun(MemoryImage& image, const SRecordBytes& record, int type,
                          std::uint32_t& refused_address) {
  const std::uint32_t address_bytes = static_cast<std::uint32_t>(type) + 1;
  std::uint64_t address = 0;
  for (std::uint32_t i = 1; i <= address_bytes; ++i) address = address << 8 | record.byte[i];
  long long image_line = static_cast<long long>(address / MemoryImage::kLineSize);
  int column = static_cast<int>(address % MemoryImage::kLineSize);
  // The data run ends before the checksum byte whatever the address width.
  std::uint32_t next = address_bytes + 1;
  while (next < record.count) {
    if (!MemoryImage::ContainsLine(image_line)) {
      refused_address = static_cast<std::uint32_t>(image_line * MemoryImage::kLineSize + column);
      return RecordEnd::kOutOfImage;
    }
    const int run = static_cast<int>(
        std::min<std::uint32_t>(MemoryImage::kLineSize - column, record.count - next));
    const std::uint8_t* const data = record.byte.data() + next;
    image.StoreRun(static_cast<int>(image_line), column, run, [data](int i) { return data[i]; });
    next += static_cast<std::uint32_t>(run);
    column = 0;
    ++image_line;
  }
  return RecordEnd::kLineDone;
}

}  // namespace

RecordEnd RecordParser::ParseSRecord(std::string_view line) {
  parse_status_ = kParseAccepted;
  if (line.empty() || line[0] != 'S') {
    parse_status_ = kParseBadStart;
    return RecordEnd::kLineDone;
  }
  const int type = TypeDigit(line, 2);
  if (type == 0 || type > kLastSRecordDataType) return RecordEnd::kLineDone;
  // Only a whole record whose checksum agrees is stored: a cut or damaged
  // line would otherwise put made-up bytes into the flash.
  SRecordBytes record;
  record.count = ReadHexField(line, kSRecordCountPosition, 2);
  if (line.size() < kSRecordCountedFrom + 2 * record.count) {
    parse_status_ = kSRecordCutShort;
    return RecordEnd::kLineDone;
  }
  // The length check above keeps every pair within the line.
  const char* const counted = line.data() + (kSRecordCountPosition - 1);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i <= record.count; ++i) {
    record.byte[i] = ReadHexPair(counted + 2 * i);
    sum += record.byte[i];
  }
  if (sum % 256 != kSRecordSum) {
    parse_status_ = kSRecordBadChecksum;
    return RecordEnd::kLineDone;
  }
  const RecordEnd end = StoreSRecordRun(image_, record, type, refused_address_);
  // Count, address bytes (type + 1) and checksum frame the data.
  const std::uint32_t framing = static_cast<std::uint32_t>(type) + 2;
  if (end == RecordEnd::kLineDone && record.count > framing) CountStored(record.count - framing);
  return end;
}

void RecordParser::ParseHexRecord(std::string_view line) {
  parse_status_ = CheckHexLine(line);
  if (parse_status_ != kParseAccepted || line.size() < kHexShortestLine) return;
  const int type = TypeDigit(line, kHexTypePosition + 1);
  switch (type) {
    case kHexTypeData:
      parse_status_ = StoreHexData(line);
      return;
    case kHexTypeSegment:
    case kHexTypeLinear:
      parse_status_ = ReadAddressBase(line, type);
      return;
    case kHexTypeEndOfFile:
    case kHexTypeStartSegment:
    case kHexTypeStartLinear:
      return;
    default:
      parse_status_ = kHexUnsupportedType;
  }
}

// The checks that every Intel HEX line passes before its type counts.
std::int16_t RecordParser::CheckHexLine(std::string_view line) const {
  if (line.empty() || line[0] != ':') return kParseBadStart;
  if (line.size() < kHexShortestLine) {
    return line == kHexEndOfFile ? kParseAccepted : kHexTooShort;
  }
  const std::uint32_t count = ReadHexField(line, kHexCountPosition, 2);
  if (count > kHexMaxCount) return kHexCountTooLarge;
  if (line.size() != 2 * count + kHexLineOverhead) return kHexLengthMismatch;
  if (line[kHexTypePosition - 1] != '0') return kHexBadTypeDigit;
  return kParseAccepted;
}

// An address record moves every later data record, so it is checked like
// one before it takes effect: one wrong digit must not shift the image.
std::int16_t RecordParser::ReadAddressBase(std::string_view line, int type) {
  const std::uint32_t count = ReadHexField(line, kHexCountPosition, 2);
  if (count != kHexAddressCount) return kHexAddressBadCount;
  if (!HexSumIsZero(line, count)) return kHexAddressBadChecksum;
  const std::uint32_t value = ReadHexField(line, kHexDataPosition, 4);
  address_base_ = type == kHexTypeSegment ? value * kSegmentScale : value << kLinearShift;
  return kParseAccepted;
}

// A data record lies within one image line: its address is the base plus its
// own 16-bit address, so its column (address mod 16) is never above 15 and
// only the line and the run past the line's end need checking.
std::int16_t RecordParser::StoreHexData(std::string_view line) {
  const std::uint32_t count = ReadHexField(line, kHexCountPosition, 2);
  const std::uint32_t address = address_base_ +
                                ReadHexField(line, kHexLinePosition, 3) * MemoryImage::kLineSize +
                                ReadHexField(line, kHexColumnPosition, 1);
  const long long image_line = address / MemoryImage::kLineSize;
  const std::uint32_t column = address % MemoryImage::kLineSize;
  refused_address_ = address;
  if (!MemoryImage::ContainsLine(image_line)) return kHexLineOutsideImage;
  if (column + count > MemoryImage::kLineSize) return kHexRunsPastLine;
  if (!HexSumIsZero(line, count)) return kHexBadChecksum;
  image_.StoreRun(static_cast<int>(image_line), static_cast<int>(column), static_cast<int>(count),
                  [&](int i) { return ReadHexByte(line, kHexDataPosition + 2 * i); });
  if (count > 0) CountStored(count);
  return kParseAccepted;
}

void RecordParser::CountStored(std::uint32_t bytes) {
  ++records_stored_;
  bytes_stored_ += bytes;
}

}  // namespace vk

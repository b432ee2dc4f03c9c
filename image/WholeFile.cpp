#include "image/WholeFile.h"

#include "image/MemoryImage.h"

namespace vk {

std::int16_t WholeFile::Take(const AcceptedRecord& record, std::int64_t line_number) {
  last_kind_ = record.kind;
  switch (record.kind) {
    case RecordKind::kData:
      return TakeData(record, line_number);
    case RecordKind::kRecordCount:
      return record.stated_count == data_records_ ? kParseAccepted : kRecordCountDiffers;
    case RecordKind::kEnd:
      end_line_ = line_number;
      return kParseAccepted;
    case RecordKind::kOther:
      return kParseAccepted;
  }
  return kParseAccepted;
}

// The parser stored the record only when all of it lies in the image.
std::int16_t WholeFile::TakeData(const AcceptedRecord& record, std::int64_t line_number) {
  ++data_records_;
  if (record.length == 0) return kParseAccepted;
  if (line_of_byte_.empty())
    line_of_byte_.assign(MemoryImage::kLineCount * MemoryImage::kLineSize, 0);
  const std::uint32_t first = record.address - MemoryImage::kFirstAddress;
  for (std::uint32_t i = 0; i < record.length; ++i) {
    if (line_of_byte_[first + i] != 0) {
      overlap_address_ = record.address + i;
      earlier_line_ = line_of_byte_[first + i];
      return kRecordsOverlap;
    }
  }
  // A file is at most 32 MB, so its line numbers fit.
  for (std::uint32_t i = 0; i < record.length; ++i) {
    line_of_byte_[first + i] = static_cast<std::int32_t>(line_number);
  }
  return kParseAccepted;
}

std::int16_t WholeFile::AtEnd() const {
  const bool closed = end_line_ != 0 || last_kind_ == RecordKind::kRecordCount;
  return closed ? kParseAccepted : kFileWithoutEnd;
}

}  // namespace vk

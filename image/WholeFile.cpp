/*
 * Runs the checks that need the whole file, taking one accepted record at a time in file order. It
 * counts data records for S5 and S6 to compare against. It keeps a 16-bit mask of stored columns
 * per image line to catch a byte stored twice, and keeps each stored run with its line to name the
 * earlier record. It also notes the end record's line for AtEnd.
 */
#include "image/WholeFile.h"

#include <algorithm>
#include <bit>

#include "image/MemoryImage.h"

namespace vk {
namespace {

// Calls visit(image line, columns) for each image line that the bytes from
// `address` on touch, with one bit set per column they cover.
template <typename Visit>
void ForEachLineColumns(std::uint32_t address, std::uint32_t length, Visit visit) {
  const std::uint32_t end = address + length;
  for (std::uint32_t at = address; at < end;) {
    const std::uint32_t column = at % MemoryImage::kLineSize;
    const std::uint32_t run = std::min(MemoryImage::kLineSize - column, end - at);
    visit(at / MemoryImage::kLineSize, static_cast<std::uint16_t>(((1u << run) - 1) << column));
    at += run;
  }
}

}  // namespace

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
  // Counted before the length test, so a record with no bytes still counts toward an S5 or S6
  // record.
  ++data_records_;
  if (record.length == 0) return kParseAccepted;
  if (const auto overlap = MarkStored(record.address, record.length)) {
    overlap_address_ = *overlap;
    earlier_line_ = LineThatStored(*overlap);
    return kRecordsOverlap;
  }
  runs_.push_back({record.address, record.length, line_number});
  return kParseAccepted;
}

// Checked whole before anything is marked.
std::optional<std::uint32_t> WholeFile::MarkStored(std::uint32_t address, std::uint32_t length) {
  if (stored_columns_.empty()) stored_columns_.assign(MemoryImage::kLineCount, 0);
  std::optional<std::uint32_t> overlap;
  ForEachLineColumns(address, length, [&](std::uint32_t line, std::uint16_t columns) {
    const auto twice =
        static_cast<std::uint16_t>(stored_columns_[line - MemoryImage::kFirstLine] & columns);
    // countr_zero takes the lowest twice-stored column: twice = 0x0030 gives line x 16 + 4.
    if (twice != 0 && !overlap) {
      overlap = line * MemoryImage::kLineSize + static_cast<std::uint32_t>(std::countr_zero(twice));
    }
  });
  if (overlap) return overlap;
  // The second pass runs only after the first found nothing, so a refused record marks no column.
  ForEachLineColumns(address, length, [&](std::uint32_t line, std::uint16_t columns) {
    stored_columns_[line - MemoryImage::kFirstLine] |= columns;
  });
  return std::nullopt;
}

std::int64_t WholeFile::LineThatStored(std::uint32_t address) const {
  for (const StoredRun& run : runs_) {
    if (address >= run.address && address - run.address < run.length) return run.line_number;
  }
  return 0;
}

std::int16_t WholeFile::AtEnd() const {
  // A file also counts as closed when its last record was an S5 or S6 count.
  const bool closed = end_line_ != 0 || last_kind_ == RecordKind::kRecordCount;
  return closed ? kParseAccepted : kFileWithoutEnd;
}

}  // namespace vk

// The checks that only a whole file can pass, made record by record as the
// loader reads it: every flash byte is stored by one record only, an S5 or S6
// count agrees with the data records before it, and an end record closes the
// file. A file cut at a line boundary, two files joined or two images merged
// thus fail although every line on its own is a good record.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/RecordParser.h"

namespace vk {

class WholeFile {
 public:
  // An accepted record of line `line_number`: kParseAccepted, or
  // kRecordsOverlap or kRecordCountDiffers when it breaks the file's whole.
  std::int16_t Take(const AcceptedRecord& record, std::int64_t line_number);

  // After the last line: kParseAccepted when the file was closed by its end
  // record (an S-record file that has none, as srec_cat writes when there is
  // no start address, by a closing S5 or S6 count), else kFileWithoutEnd.
  std::int16_t AtEnd() const;

  // The line of the end record once it was read; 0 before.
  std::int64_t EndLine() const { return end_line_; }
  // After kRecordsOverlap: the first byte stored twice and the line that
  // stored it first.
  std::uint32_t OverlapAddress() const { return overlap_address_; }
  std::int64_t EarlierLine() const { return earlier_line_; }
  // Data records taken so far, with or without data bytes.
  std::int64_t DataRecords() const { return data_records_; }

 private:
  std::int16_t TakeData(const AcceptedRecord& record, std::int64_t line_number);

  // First overlapping address of a record against the bytes stored so far;
  // marks the record's bytes as stored when there is none.
  std::optional<std::uint32_t> MarkStored(std::uint32_t address, std::uint32_t length);
  // The line of the first record that stored `address`.
  std::int64_t LineThatStored(std::uint32_t address) const;

  struct StoredRun {
    std::uint32_t address;
    std::uint32_t length;
    std::int64_t line_number;
  };

  // For every image line, one bit per column already stored: made at the
  // first data record, 64 KB, cheap enough to check every record against.
  std::vector<std::uint16_t> stored_columns_;
  // Every data record in file order, read only to name the earlier line of
  // an overlap.
  std::vector<StoredRun> runs_;
  std::int64_t data_records_ = 0;
  std::int64_t end_line_ = 0;
  RecordKind last_kind_ = RecordKind::kOther;
  std::uint32_t overlap_address_ = 0;
  std::int64_t earlier_line_ = 0;
};

}  // namespace vk

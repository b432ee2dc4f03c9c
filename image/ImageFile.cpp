#include "image/ImageFile.h"

#include <algorithm>
#include <memory>

#include "image/CheckSum.h"
#include "image/PlainFile.h"
#include "image/RecordParser.h"
#include "image/WholeFile.h"

namespace vk {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kControlZ = '\x1A';

// Bytes that editors, DOS tools and block-wise transfers leave after the
// last record; a line made only of them stores nothing.
bool IsFiller(char c) { return c == ' ' || c == '\t' || c == '\0' || c == kControlZ; }

bool IsBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), IsFiller); }

// A Ctrl-Z or NUL padding right after the last record, without a line end.
std::string_view WithoutEndPadding(std::string_view line) {
  while (!line.empty() && (line.back() == '\0' || line.back() == kControlZ)) line.remove_suffix(1);
  return line;
}

LoadOutcome FailedOpen(PlainFile::OpenResult result, const PlainFile& file) {
  LoadOutcome outcome;
  switch (result) {
    case PlainFile::OpenResult::kFolder:
      outcome.failure = LoadFailure::kFolder;
      break;
    case PlainFile::OpenResult::kNotPlainFile:
      outcome.failure = LoadFailure::kNotPlainFile;
      break;
    case PlainFile::OpenResult::kTooLarge:
      outcome.failure = LoadFailure::kTooLarge;
      outcome.file_size = file.Size();
      break;
    default:
      outcome.failure = LoadFailure::kOpenFailed;
      outcome.error = file.Error();
  }
  return outcome;
}

// The records of one file, line by line: each goes to the parser of the
// file's format and then to the checks over the whole file.
class RecordLines {
 public:
  RecordLines(MemoryImage& image, bool name_says_hex) : parser_(image) {
    outcome_.intel_hex = name_says_hex;
    outcome_.name_chose_format = true;
  }

  // One line that is not blank; false when it ended the load.
  bool Take(std::string_view line, std::int64_t line_number);
  // A blank line: an error only when a record follows it.
  void TakeBlank(std::int64_t line_number) {
    if (first_blank_ == 0) first_blank_ = line_number;
  }
  // After the last line.
  void Finish(std::int64_t lines_read);

  LoadOutcome& Outcome() { return outcome_; }

 private:
  void ChooseFormat(std::string_view first_record);
  bool Parse(std::string_view line);
  bool Refuse(std::int16_t status, std::int64_t line_number);

  RecordParser parser_;
  WholeFile whole_;
  LoadOutcome outcome_;
  bool format_chosen_ = false;
  std::int64_t first_blank_ = 0;
  std::int64_t last_record_line_ = 0;
};

// The first record says what the file is, whatever its name: a good
// S-record file named .HEX loads. A file whose first line is no record of
// either kind is read as its name says, and refused at that line.
void RecordLines::ChooseFormat(std::string_view first_record) {
  format_chosen_ = true;
  if (first_record.starts_with(':') || first_record.starts_with('S')) {
    outcome_.intel_hex = first_record.starts_with(':');
    outcome_.name_chose_format = false;
  }
}

bool RecordLines::Take(std::string_view line, std::int64_t line_number) {
  outcome_.line_number = line_number;
  if (whole_.EndLine() != 0) {
    outcome_.earlier_line = whole_.EndLine();
    return Refuse(kRecordAfterEnd, line_number);
  }
  if (!format_chosen_) ChooseFormat(line);
  if (first_blank_ != 0) return Refuse(kParseBadStart, first_blank_);
  if (!Parse(line)) return false;
  const std::int16_t verdict = whole_.Take(parser_.LastRecord(), line_number);
  if (verdict == kRecordsOverlap) {
    outcome_.address = whole_.OverlapAddress();
    outcome_.earlier_line = whole_.EarlierLine();
  } else if (verdict == kRecordCountDiffers) {
    outcome_.stated_records = parser_.LastRecord().stated_count;
    outcome_.data_records = whole_.DataRecords();
  }
  if (verdict != kParseAccepted) return Refuse(verdict, line_number);
  last_record_line_ = line_number;
  return true;
}

// Passes one line to the parser of the file's format; false when it ended
// the load.
bool RecordLines::Parse(std::string_view line) {
  if (outcome_.intel_hex) {
    parser_.ParseHexRecord(line);
  } else if (parser_.ParseSRecord(line) == RecordEnd::kOutOfImage) {
    outcome_.failure = LoadFailure::kOutsideImage;
    outcome_.address = parser_.RefusedAddress();
    return false;
  }
  if (parser_.ParseStatus() == kParseAccepted) return true;
  outcome_.address = parser_.RefusedAddress();
  if (parser_.ParseStatus() == kNotHexDigit) {
    outcome_.column = parser_.RefusedColumn();
    outcome_.character = line[outcome_.column - 1];
  }
  return Refuse(parser_.ParseStatus(), outcome_.line_number);
}

bool RecordLines::Refuse(std::int16_t status, std::int64_t line_number) {
  outcome_.failure = LoadFailure::kRefusedLine;
  outcome_.status = status;
  outcome_.line_number = line_number;
  return false;
}

// A file that stored nothing says so before it is called cut short: an empty
// file or one of prose has no end record either.
void RecordLines::Finish(std::int64_t lines_read) {
  outcome_.line_number = lines_read;
  outcome_.record_count = parser_.RecordsStored();
  outcome_.byte_count = parser_.BytesStored();
  if (outcome_.byte_count == 0) {
    Refuse(kNoFirmwareData, lines_read);
  } else if (whole_.AtEnd() != kParseAccepted) {
    Refuse(whole_.AtEnd(), last_record_line_);
  }
}

}  // namespace

bool IsHexPath(const std::filesystem::path& path) {
  const auto& text = path.native();  // wide on Windows, bytes elsewhere
  if (text.size() < 3) return false;
  constexpr char kHex[] = "HEX";
  for (std::size_t i = 0; i < 3; ++i) {
    const auto c = text[text.size() - 3 + i];
    if (c != kHex[i] && c != kHex[i] - 'A' + 'a') return false;
  }
  return true;
}

LoadOutcome ReadImageLines(ByteSource& source, bool name_says_hex, MemoryImage& image,
                           std::size_t chunk_size, const RecordLineSink& on_record_line) {
  RecordLines records(image, name_says_hex);
  LineReader reader(source, chunk_size);
  std::int64_t line_number = 0;
  std::string_view line;
  for (LineReader::Result read; (read = reader.ReadLine(line)) != LineReader::Result::kEnd;) {
    if (read == LineReader::Result::kReadError) {
      records.Outcome().failure = LoadFailure::kReadFailed;
      records.Outcome().line_number = line_number;
      return records.Outcome();
    }
    ++line_number;
    if (line_number == 1 && line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
    }
    if (reader.LastLineUnended()) line = WithoutEndPadding(line);
    if (IsBlank(line)) {
      records.TakeBlank(line_number);
      continue;
    }
    if (!records.Take(line, line_number)) return records.Outcome();
    if (on_record_line) on_record_line(line);
  }
  records.Finish(line_number);
  return records.Outcome();
}

LoadOutcome LoadImageFile(const std::filesystem::path& path, MemoryImage& image,
                          std::size_t chunk_size, const RecordLineSink& on_record_line) {
  PlainFile file;
  const PlainFile::OpenResult opened = file.Open(path, kLargestImageFile);
  if (opened != PlainFile::OpenResult::kOpened) return FailedOpen(opened, file);
  // About 540 KB: on the heap, like the image in use.
  const auto staging = std::make_unique<MemoryImage>();
  LoadOutcome outcome = ReadImageLines(file, IsHexPath(path), *staging, chunk_size, on_record_line);
  if (outcome.failure == LoadFailure::kReadFailed) outcome.error = file.Error();
  if (!outcome.Loaded()) return outcome;
  outcome.checksum = RangeCheckSum(*staging, MemoryImage::kFirstAddress, MemoryImage::kLastAddress);
  image = *staging;
  return outcome;
}

}  // namespace vk

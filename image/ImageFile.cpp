#include "image/ImageFile.h"

#include <algorithm>
#include <memory>

#include "image/CheckSum.h"
#include "image/PlainFile.h"
#include "image/RecordParser.h"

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

// Passes one line to the parser of the file's format; false when it ended
// the load.
bool ParseLine(RecordParser& parser, std::string_view line, LoadOutcome& outcome) {
  if (outcome.intel_hex) {
    parser.ParseHexRecord(line);
  } else if (parser.ParseSRecord(line) == RecordEnd::kOutOfImage) {
    outcome.failure = LoadFailure::kOutsideImage;
    outcome.address = parser.RefusedAddress();
    return false;
  }
  if (parser.ParseStatus() == kParseAccepted) return true;
  outcome.failure = LoadFailure::kRefusedLine;
  outcome.status = parser.ParseStatus();
  outcome.address = parser.RefusedAddress();
  return false;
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

LoadOutcome ReadImageLines(ByteSource& source, bool intel_hex, MemoryImage& image,
                           std::size_t chunk_size, const RecordLineSink& on_record_line) {
  RecordParser parser(image);
  LineReader reader(source, chunk_size);
  LoadOutcome outcome;
  outcome.intel_hex = intel_hex;
  // A blank line is an error only when a record follows it.
  std::int64_t first_blank = 0;
  std::string_view line;
  for (LineReader::Result read; (read = reader.ReadLine(line)) != LineReader::Result::kEnd;) {
    if (read == LineReader::Result::kReadError) {
      outcome.failure = LoadFailure::kReadFailed;
      return outcome;
    }
    ++outcome.line_number;
    if (outcome.line_number == 1 && line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
    }
    if (reader.LastLineUnended()) line = WithoutEndPadding(line);
    if (IsBlank(line)) {
      if (first_blank == 0) first_blank = outcome.line_number;
      continue;
    }
    if (first_blank != 0) {
      outcome.line_number = first_blank;
      outcome.failure = LoadFailure::kRefusedLine;
      outcome.status = kParseBadStart;
      return outcome;
    }
    if (!ParseLine(parser, line, outcome)) return outcome;
    if (on_record_line) on_record_line(line);
  }
  outcome.record_count = parser.RecordsStored();
  outcome.byte_count = parser.BytesStored();
  return outcome;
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
  if (outcome.byte_count == 0) {
    outcome.failure = LoadFailure::kRefusedLine;
    outcome.status = kNoFirmwareData;
    return outcome;
  }
  outcome.checksum = RangeCheckSum(*staging, MemoryImage::kFirstAddress, MemoryImage::kLastAddress);
  image = *staging;
  return outcome;
}

}  // namespace vk

#include "image/ImageFile.h"

#include <fstream>
#include <string>
#include <system_error>

#include "image/LineReader.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

constexpr std::uint8_t kLoaded = 1;
constexpr std::uint8_t kNotLoaded = 0;

struct LoadOutcome {
  enum Kind { kWholeFile, kParseError, kFileError } kind = kWholeFile;
  std::int16_t status = kParseAccepted;
  std::int64_t line_number = 0;
};

LoadOutcome ReadImageLines(std::istream& file, bool intel_hex, MemoryImage& image) {
  RecordParser parser(image);
  LineReader reader(file);
  LoadOutcome outcome;
  std::string_view line;
  for (;;) {
    const LineReader::Result read = reader.ReadLine(line);
    if (read == LineReader::Result::kEnd) return outcome;
    if (read == LineReader::Result::kReadError) return {LoadOutcome::kFileError};
    ++outcome.line_number;
    if (intel_hex) {
      parser.ParseHexRecord(line);
    } else if (parser.ParseSRecord(line) == RecordEnd::kOutOfImage) {
      return {LoadOutcome::kFileError};
    }
    if (parser.ParseStatus() != kParseAccepted) {
      return {LoadOutcome::kParseError, parser.ParseStatus(), outcome.line_number};
    }
  }
}

Message FileOpenError() { return Message{"File Open Error", "ERROR", kStopMessage}; }

Message ParseErrorMessage(const LoadOutcome& outcome) {
  return Message{"Error Code = " + std::to_string(outcome.status) +
                     " ; line number = " + std::to_string(outcome.line_number),
                 "Error", kExclamationMessage};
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

std::uint8_t LoadImageFile(const std::filesystem::path& path, MemoryImage& image,
                           MessageBox& messages) {
  // Only a plain file has an end: a device such as /dev/zero, or a pipe,
  // would keep the load reading (or waiting) for ever.
  std::error_code error;
  std::ifstream file;
  if (std::filesystem::is_regular_file(path, error)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    messages.Show(FileOpenError());
    return kNotLoaded;
  }
  image.ClearImage();
  const LoadOutcome outcome = ReadImageLines(file, IsHexPath(path), image);
  file.close();
  if (outcome.kind == LoadOutcome::kWholeFile) return kLoaded;
  messages.Show(outcome.kind == LoadOutcome::kParseError ? ParseErrorMessage(outcome)
                                                         : FileOpenError());
  return kNotLoaded;
}

}  // namespace vk

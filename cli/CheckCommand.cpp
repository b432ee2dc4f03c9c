#include "cli/CheckCommand.h"

#include <cstdio>

#include "cli/ImageLoading.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"

namespace vk::cli {
namespace {

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

struct UsedLines {
  int count = 0;
  int first = 0;
  int last = 0;
};

UsedLines CountUsedLines(const MemoryImage& image) {
  UsedLines used;
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    if (!image.LineUsed(line)) continue;
    if (used.count++ == 0) used.first = line;
    used.last = line;
  }
  return used;
}

}  // namespace

ExitStatus RunCheckCommand(const CheckCommand& command) {
  auto loaded = LoadImage(command.file);
  if (auto* box = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "vk-n52: %s: %s\n", command.file.c_str(), box->c_str());
    return ExitStatus::kBadFile;
  }
  const MemoryImage& image = *std::get<LoadedImage>(loaded).image;
  const UsedLines used = CountUsedLines(image);
  const std::string checksum = CheckSumMessage(image, Hex(command.range.first), Hex(command.range.last)).text;
  std::printf("file       %s\n", command.file.c_str());
  std::printf("format     %s\n", IsHexPath(command.file) ? "Intel HEX" : "S-record");
  std::printf("data lines %d of 16 bytes\n", used.count);
  if (used.count > 0) {
    std::printf("range      0x%s..0x%s\n", Hex(used.first * MemoryImage::kLineSize).c_str(),
                Hex(used.last * MemoryImage::kLineSize + MemoryImage::kLineSize - 1).c_str());
  }
  std::printf("checksum   %s..%s = %s\n", Hex(command.range.first).c_str(),
              Hex(command.range.last).c_str(), checksum.c_str());
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli

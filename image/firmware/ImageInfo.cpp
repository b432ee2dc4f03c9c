// vk-image-info [FILE]: says which image this build carries (or what FILE
// loads to) and lists it: its checksum over the flash, as the checksum box
// shows it, and every image line that holds data, one "ADDRESS: BYTES" line
// each. Two images are the same when their lists are.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "image/CheckSum.h"
#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace {

void PrintImage(const vk::MemoryImage& image) {
  const std::int32_t sum =
      vk::RangeCheckSum(image, vk::MemoryImage::kFirstAddress, vk::MemoryImage::kLastAddress);
  std::printf("checksum 80000-FFFFF: %s\n", vk::SumText(sum).c_str());
  for (int line = vk::MemoryImage::kFirstLine; line <= vk::MemoryImage::kLastLine; ++line) {
    if (!image.LineUsed(line)) continue;
    std::printf("%05X:", line * vk::MemoryImage::kLineSize);
    for (int column = 0; column < vk::MemoryImage::kLineSize; ++column) {
      std::printf(" %02X", image.Cell(line, column));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  auto image = std::make_unique<vk::MemoryImage>();
  if (argc == 1) {
    auto lines = std::make_unique<vk::FirmwareLines>();
    vk::BuildStartupImage(*image, *lines);
    std::printf("carried: %s, %d lines\n",
                vk::CarriesStandInFirmware() ? "stand-in test image for the simulated receiver"
                                             : "receiver firmware",
                lines->FirmwareLineCount());
  } else if (argc == 2) {
    const vk::LoadOutcome outcome = vk::LoadImageFile(argv[1], *image);
    if (!outcome.Loaded()) {
      std::fprintf(stderr, "%s: %s\n", argv[1], vk::DescribeFailure(outcome).c_str());
      return EXIT_FAILURE;
    }
    std::printf("file: %s, %lld records, %lld bytes\n", argv[1],
                static_cast<long long>(outcome.record_count),
                static_cast<long long>(outcome.byte_count));
  } else {
    std::fputs("usage: vk-image-info [FILE]\n", stderr);
    return EXIT_FAILURE;
  }
  PrintImage(*image);
  return EXIT_SUCCESS;
}

// vk-image-info [FILE]: says which image this build carries (or what FILE
// loads to) and lists it: its checksum over the flash, as the checksum box
// shows it, and every image line that holds data, one "ADDRESS: BYTES" line
// each. Two images are the same when their lists are.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "image/CheckSum.h"
#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace {

constexpr char kUsage[] =
    "usage: vk-image-info [FILE]\n"
    "Without FILE, lists the image this build carries; with FILE, what the\n"
    "S-record or Intel HEX file loads to: the checksum over 80000-FFFFF, then\n"
    "every image line that holds data, one \"ADDRESS: BYTES\" line each.\n";

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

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
  if (argc == 2 && AsksForHelp(argv[1])) {
    std::fputs(kUsage, stdout);
    return EXIT_SUCCESS;
  }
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
    std::fputs(kUsage, stderr);
    return EXIT_FAILURE;
  }
  PrintImage(*image);
  return EXIT_SUCCESS;
}

/*
 * Turns an S-record or Intel HEX file, or the image the program carries, into a LoadedImage with
 * its log-header text. A file that does not load yields the failure box text instead, with the
 * cause on an indented second line.
 */
#include "cli/ImageLoading.h"

#include "engine/ImageMessages.h"
#include "image/CheckSum.h"
#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace vk::cli {

std::variant<LoadedImage, std::string> LoadImage(const std::filesystem::path& file) {
  LoadedImage loaded{std::make_unique<MemoryImage>(), false, {}, {}};
  loaded.outcome = LoadImageFile(file, *loaded.image);
  loaded.text = LoadedImageLine(file.string(), loaded.outcome, *loaded.image).full;
  // The header text is built before the check, but on failure only the message is returned and the
  // image is dropped with `loaded`.
  if (loaded.outcome.Loaded()) return loaded;
  return LoadFailureMessage(file.string(), loaded.outcome).text + "\n  " +
         DescribeFailure(loaded.outcome);
}

LoadedImage CarriedImage() {
  LoadedImage carried{std::make_unique<MemoryImage>(), CarriesStandInFirmware(), {}, {}};
  auto lines = std::make_unique<FirmwareLines>();
  BuildStartupImage(*carried.image, *lines);
  carried.text =
      CarriedImageLine(carried.stand_in).full + ", sum " +
      SumText(RangeCheckSum(*carried.image, MemoryImage::kFirstAddress, MemoryImage::kLastAddress));
  return carried;
}

}  // namespace vk::cli

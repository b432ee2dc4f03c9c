#include "cli/ImageLoading.h"

#include "engine/ImageMessages.h"
#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace vk::cli {

std::variant<LoadedImage, std::string> LoadImage(const std::filesystem::path& file) {
  LoadedImage loaded{std::make_unique<MemoryImage>(), false, {}};
  loaded.outcome = LoadImageFile(file, *loaded.image);
  if (loaded.outcome.Loaded()) return loaded;
  return LoadFailureMessage(file.string(), loaded.outcome).text + "\n  " +
         DescribeFailure(loaded.outcome);
}

LoadedImage CarriedImage() {
  LoadedImage carried{std::make_unique<MemoryImage>(), CarriesStandInFirmware(), {}};
  auto lines = std::make_unique<FirmwareLines>();
  BuildStartupImage(*carried.image, *lines);
  return carried;
}

}  // namespace vk::cli

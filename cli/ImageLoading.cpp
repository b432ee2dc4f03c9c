#include "cli/ImageLoading.h"

#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace vk::cli {
namespace {

class FirstBox : public MessageBox {
 public:
  void Show(const Message& message) override {
    if (text.empty()) text = message.text;
  }
  std::string text;
};

// This build carries the generated stand-in firmware.
constexpr bool kCarriesStandIn = true;

}  // namespace

std::variant<LoadedImage, std::string> LoadImage(const std::filesystem::path& file) {
  LoadedImage loaded{std::make_unique<MemoryImage>(), false};
  FirstBox box;
  if (LoadImageFile(file, *loaded.image, box) == 0) return box.text;
  return loaded;
}

LoadedImage CarriedImage() {
  LoadedImage carried{std::make_unique<MemoryImage>(), kCarriesStandIn};
  auto lines = std::make_unique<FirmwareLines>();
  BuildStartupImage(*carried.image, *lines);
  return carried;
}

}  // namespace vk::cli

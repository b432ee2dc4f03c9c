// The image an update writes or `check` examines: an S-record or Intel HEX
// file through the window's loader, or the image the program carries.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "image/MemoryImage.h"

namespace vk::cli {

struct LoadedImage {
  std::unique_ptr<MemoryImage> image;
  bool stand_in = false;  // the carried test image, not the receiver's firmware
};

// The loaded image, or the loader's box text ("File Open Error",
// "Error Code = 3 ; line number = 12").
std::variant<LoadedImage, std::string> LoadImage(const std::filesystem::path& file);

LoadedImage CarriedImage();

}  // namespace vk::cli

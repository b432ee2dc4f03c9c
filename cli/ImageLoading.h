// The image an update writes or `check` examines: an S-record or Intel HEX
// file through the window's loader (all its checks), or the image the
// program carries.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "image/LoadOutcome.h"
#include "image/MemoryImage.h"

namespace vk::cli {

struct LoadedImage {
  std::unique_ptr<MemoryImage> image;
  bool stand_in = false;  // the carried test image, not the receiver's firmware
  LoadOutcome outcome;    // for a file: what it held
  std::string text;       // which image, as the window's log header says it
};

// The loaded file, or what the window's box would say about it: the box's
// text, then the cause in plain words on an indented second line.
std::variant<LoadedImage, std::string> LoadImage(const std::filesystem::path& file);

LoadedImage CarriedImage();

}  // namespace vk::cli

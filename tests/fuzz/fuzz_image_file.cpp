// Loads the input as an image file (the first byte picks an Intel HEX or an
// S-record name): the load ends with 1 and no box, or 0 and exactly one box.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "image/ImageFile.h"

namespace {

class CountingBox : public vk::MessageBox {
 public:
  void Show(const vk::Message&) override { ++shown; }
  int shown = 0;
};

std::filesystem::path TempName(const char* extension) {
  static const std::string stem = "vk-fuzz-" + std::to_string(std::random_device{}());
  return std::filesystem::temp_directory_path() / (stem + extension);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto image = std::make_unique<vk::MemoryImage>();
  if (size == 0) return 0;
  const auto path = TempName((data[0] & 1) ? ".hex" : ".mot");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  CountingBox box;
  const std::uint8_t loaded = vk::LoadImageFile(path, *image, box);
  std::filesystem::remove(path);
  if (loaded > 1 || box.shown != (loaded == 1 ? 0 : 1)) std::abort();
  return 0;
}

// Loads the input as an image file (the first byte picks an Intel HEX or an
// S-record name), read in chunks far smaller than the input so that lines
// split across reads: a load either replaces the image and says it stored
// data, or leaves the image exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "image/ImageFile.h"

namespace {

// Small enough that inputs of a few hundred bytes span many reads.
constexpr std::size_t kReadChunk = 61;

std::filesystem::path TempName(const char* extension) {
  static const std::string stem = "vk-fuzz-" + std::to_string(std::random_device{}());
  return std::filesystem::temp_directory_path() / (stem + extension);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto image = std::make_unique<vk::MemoryImage>();
  static const auto before = std::make_unique<vk::MemoryImage>();
  if (size == 0) return 0;
  const auto path = TempName((data[0] & 1) ? ".hex" : ".mot");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  *before = *image;
  const vk::LoadOutcome outcome = vk::LoadImageFile(path, *image, kReadChunk);
  std::filesystem::remove(path);
  if (outcome.Loaded() && outcome.byte_count <= 0) std::abort();
  if (!outcome.Loaded() && std::memcmp(before.get(), image.get(), sizeof(vk::MemoryImage)) != 0) {
    std::abort();
  }
  if (!outcome.Loaded() && vk::DescribeFailure(outcome).empty()) std::abort();
  return 0;
}

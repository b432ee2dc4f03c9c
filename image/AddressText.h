// A flash address as the log, the boxes and the status bar write it:
// "0x9E800", never the image line it falls in.
#pragma once

#include <cstdint>
#include <string>

#include "image/MemoryImage.h"

namespace vk {

std::string AddressText(std::uint32_t address);

// The flash address of an image line's first byte: "0x9E800" for 0x9E80.
inline std::string LineAddressText(int line) {
  return AddressText(static_cast<std::uint32_t>(line) * MemoryImage::kLineSize);
}

}  // namespace vk

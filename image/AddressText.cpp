/*
 * Formats an address as uppercase hex after "0x"; 0xFFFFFFFF fits the buffer.
 */
#include "image/AddressText.h"

#include <cstdio>

namespace vk {

std::string AddressText(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(address));
  return text;
}

}  // namespace vk

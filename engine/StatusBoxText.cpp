#include "engine/StatusBoxText.h"

#include <cstdio>

namespace vk {

std::string StatusBoxAddressText(int line) {
  char text[16];
  std::snprintf(text, sizeof text, "%X0", static_cast<unsigned>(line));
  return text;
}

}  // namespace vk

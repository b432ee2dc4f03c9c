// The routes of an update. The two text-command routes differ in their
// link-opening command and in how their frames are sent; the two loader
// routes differ only in whether the receiver is told to switch to its loader.
#pragma once

#include <cstdint>

namespace vk {

enum class LinkMode : std::int16_t {
  kTextRoute = 0,          // opened with "QZ~E", frames sent as they are
  kPrefixedTextRoute = 1,  // opened with "FL", frames sent behind "CL~"
  kLoaderWithSwitch = 2,   // "QZ~FLASH" first, then erase, program, finish
  kLoaderOnly = 3,         // the receiver waits in its loader already
};

constexpr bool IsTextRoute(LinkMode mode) {
  return mode == LinkMode::kTextRoute || mode == LinkMode::kPrefixedTextRoute;
}

}  // namespace vk

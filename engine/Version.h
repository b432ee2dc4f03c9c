// The tool's version, from the build ("2.60").
#pragma once

namespace vk {

inline constexpr char kToolVersion[] = VK_VERSION;

}  // namespace vk

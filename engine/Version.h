// The tool's version, from the build ("2.60"), and the licence it is under,
// for the About boxes and --version.
#pragma once

namespace vk {

inline constexpr char kToolVersion[] = VK_VERSION;

// SPDX identifier of the licence of the programs (the full text is LICENSE).
inline constexpr char kLicenceText[] = "GPL-3.0-or-later";

}  // namespace vk

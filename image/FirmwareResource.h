// The embedded firmware text, one S-record line per entry: the stand-in that
// image/firmware/generate_firmware.py writes into
// image/firmware/FirmwareResource.cpp, or, in a build given VK_FIRMWARE_FILE,
// the lines of that file written by vk-embed-firmware.
#pragma once

#include <span>
#include <string_view>

#include "image/FirmwareLines.h"

namespace vk {

extern const std::span<const std::string_view> kFirmwareResource;

// True for the generated stand-in: test data for the simulated receiver, not
// the receiver's firmware.
extern const bool kFirmwareIsStandIn;

}  // namespace vk

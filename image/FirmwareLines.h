// The firmware that the tool carries: Motorola S-record lines compiled into
// the program, stored into numbered slots at start-up and parsed into the
// memory image before the window is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "image/MemoryImage.h"

namespace vk {

// Slots for the embedded lines. Each slot views constant text that lives as
// long as the program. About 290 KB: keep it in the window, never on the stack.
class FirmwareLines {
 public:
  static constexpr int kSlotCount = 18000;

  // Slots 0.. FirmwareLineCount()-1 receive the resource's lines in order and
  // the count becomes their number; later slots stay empty.
  void FillFirmwareLines();

  std::int32_t FirmwareLineCount() const { return line_count_; }
  // slot must lie in 0..kSlotCount-1.
  std::string_view Line(int slot) const { return slots_[slot]; }

 private:
  std::array<std::string_view, kSlotCount> slots_{};
  std::int32_t line_count_ = 0;
};

// Start-up: clears the image, fills the slots and parses every line in slot
// order. The resource lies wholly within the image, so no line is refused.
void BuildStartupImage(MemoryImage& image, FirmwareLines& lines);

// True when the build carries the generated stand-in rather than the
// receiver's firmware.
bool CarriesStandInFirmware();

}  // namespace vk

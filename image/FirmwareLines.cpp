#include "image/FirmwareLines.h"

#include <algorithm>

#include "image/FirmwareResource.h"
#include "image/RecordParser.h"

namespace vk {

// The resource never has more lines than slots: the generator and the
// embedding tool both refuse to write one.
void FirmwareLines::FillFirmwareLines() {
  const std::size_t count = std::min<std::size_t>(kFirmwareResource.size(), kSlotCount);
  std::copy_n(kFirmwareResource.begin(), count, slots_.begin());
  line_count_ = static_cast<std::int32_t>(count);
}

void BuildStartupImage(MemoryImage& image, FirmwareLines& lines) {
  image.ClearImage();
  lines.FillFirmwareLines();
  RecordParser parser(image);
  for (int slot = 0; slot < lines.FirmwareLineCount(); ++slot) {
    // Start-up does not look at the status; the resource has no bad line.
    if (parser.ParseSRecord(lines.Line(slot)) == RecordEnd::kOutOfImage) break;
  }
}

bool CarriesStandInFirmware() { return kFirmwareIsStandIn; }

}  // namespace vk

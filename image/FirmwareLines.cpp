#include "image/FirmwareLines.h"

#include <algorithm>

#include "image/FirmwareResource.h"
#include "image/RecordParser.h"

namespace vk {

static_assert(kFirmwareLineCount <= FirmwareLines::kSlotCount);

void FirmwareLines::FillFirmwareLines() {
  std::copy(kFirmwareResource.begin(), kFirmwareResource.end(), slots_.begin());
  line_count_ = kFirmwareLineCount;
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

}  // namespace vk

/*
 * Returns every cell to 0xFF and clears every line's used flag.
 */
#include "image/MemoryImage.h"

namespace vk {

void MemoryImage::ClearImage() {
  for (auto& line : cells_) line.fill(kErased);
  used_.fill(false);
}

}  // namespace vk

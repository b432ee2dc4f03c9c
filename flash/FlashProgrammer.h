// The procedures that change the receiver's flash: the loader route (erase,
// program, finish with 1032-byte packets) and the text-command route (control
// frames and image lines). Owns the packet buffer and the text frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "image/MemoryImage.h"
#include "link/RadioLink.h"

namespace vk {

class FlashProgrammer {
 public:
  FlashProgrammer(RadioLink& link, const MemoryImage& image);

  // Results are 16-bit codes: BootErase 4 / BootProgram 0 / BootFinish 2 on
  // success, -1 on a port failure, 1 (or another code) otherwise.
  std::int16_t BootErase();
  std::int16_t BootProgram();
  std::int16_t BootFinish();
  std::int16_t SendControlCommand(const std::string& command, std::int16_t mode,
                                  std::int16_t unused);
  std::int16_t WriteImageLines(std::int16_t mode);

  // Mode 0 sends the text frame, 1 the prefixed frame, 2 the packet buffer.
  std::int16_t TransferPacket(std::int16_t mode);

 private:
  RadioLink& link_;
  const MemoryImage& image_;
};

}  // namespace vk

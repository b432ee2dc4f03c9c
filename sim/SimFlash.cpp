#include "sim/SimFlash.h"

#include <algorithm>
#include <array>

namespace vk::sim {
namespace {

// The flash's block map, by the highest even address of each block, from the
// bottom up. A block starts just above the next lower block's end.
constexpr std::array<std::uint32_t, 13> kBlockNames = {
    0x8FFFE, 0x9FFFE, 0xAFFFE, 0xBFFFE, 0xCFFFE, 0xDFFFE, 0xEFFFE,
    0xF7FFE, 0xF9FFE, 0xFBFFE, 0xFDFFE, 0xFEFFE, 0xFFFFE,
};

constexpr std::uint8_t kErased = 0xFF;

}  // namespace

SimFlash::SimFlash() : cells_(kLastAddress - kFirstAddress + 1, kOldFirmware) {}

std::uint8_t SimFlash::Byte(std::uint32_t address) const {
  if (address < kFirstAddress || address > kLastAddress) return kErased;
  return cells_[address - kFirstAddress];
}

bool SimFlash::NamesBlock(std::uint32_t named) {
  return std::find(kBlockNames.begin(), kBlockNames.end(), named) != kBlockNames.end();
}

bool SimFlash::EraseBlockNamed(std::uint32_t named) {
  auto block = std::find(kBlockNames.begin(), kBlockNames.end(), named);
  if (block == kBlockNames.end()) return false;
  const std::uint32_t first = block == kBlockNames.begin() ? kFirstAddress : *(block - 1) + 2;
  const std::uint32_t last = named + 1;
  std::fill(cells_.begin() + (first - kFirstAddress), cells_.begin() + (last - kFirstAddress) + 1,
            kErased);
  return true;
}

bool SimFlash::ContainsRange(std::uint32_t address, std::size_t length) {
  // The room left above `address` only exists for an address inside the flash.
  return address >= kFirstAddress && address <= kLastAddress &&
         length <= kLastAddress - address + 1;
}

std::vector<ProgrammingFault> SimFlash::Program(std::uint32_t address,
                                                std::span<const std::uint8_t> data) {
  std::vector<ProgrammingFault> faults;
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::uint8_t& cell = cells_[address - kFirstAddress + i];
    if ((cell & data[i]) != data[i]) {
      faults.push_back({static_cast<std::uint32_t>(address + i), cell, data[i]});
    }
    cell &= data[i];
  }
  return faults;
}

}  // namespace vk::sim

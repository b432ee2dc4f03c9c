// The receiver's flash 0x80000..0xFFFFF as the model keeps it: erased cells
// read 0xFF, programming can only clear bits, and erasing works on whole
// blocks. It starts holding an old, non-erased firmware so that a missing
// erase shows up as a programming fault.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vk::sim {

struct ProgrammingFault {
  std::uint32_t address = 0;
  std::uint8_t had = 0;     // what the cell held
  std::uint8_t wanted = 0;  // what the packet asked for

  friend bool operator==(const ProgrammingFault&, const ProgrammingFault&) = default;
};

class SimFlash {
 public:
  static constexpr std::uint32_t kFirstAddress = 0x80000;
  static constexpr std::uint32_t kLastAddress = 0xFFFFF;
  static constexpr std::uint8_t kOldFirmware = 0x00;

  SimFlash();

  std::uint8_t Byte(std::uint32_t address) const;

  // `named` is the highest even address of a block, as an erase packet names
  // it. False when no block of the map ends there.
  bool EraseBlockNamed(std::uint32_t named);
  static bool NamesBlock(std::uint32_t named);

  // Clears bits cell by cell; a cell that would need a bit set again (it was
  // not erased) is reported and keeps its old bits cleared.
  std::vector<ProgrammingFault> Program(std::uint32_t address, std::span<const std::uint8_t> data);
  static bool ContainsRange(std::uint32_t address, std::size_t length);

 private:
  std::vector<std::uint8_t> cells_;
};

}  // namespace vk::sim

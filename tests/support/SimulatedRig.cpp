/*
 * Maps a line speed in bits per second to its position in kLineSpeeds, the speed option that
 * selects it.
 */
#include "tests/support/SimulatedRig.h"

#include "link/LineSpeeds.h"

namespace vk::test {

int SimulatedRig::OptionOf(int line_speed) {
  for (int option = 0; option < static_cast<int>(kLineSpeeds.size()); ++option) {
    if (kLineSpeeds[option].bits_per_second == line_speed) return option;
  }
  // A speed missing from kLineSpeeds gives -1, so callers must check before using it as an index.
  return -1;
}

}  // namespace vk::test

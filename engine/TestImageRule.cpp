/*
 * Decides the test-image question: only steps that change the flash of the carried test image on a
 * device qualify.
 */
#include "engine/TestImageRule.h"

#include "image/FirmwareLines.h"

namespace vk {

bool AsksBeforeTestImage(const TestImageTarget& target) {
  if (!ChangesFlash(target.effect) || target.image_from_file || !CarriesStandInFirmware())
    return false;
  return target.device.has_value() && !target.simulated_receiver;
}

}  // namespace vk

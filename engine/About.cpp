/*
 * Builds the About box from the tool version and the given image, toolkit and run-log folder
 * texts.
 */
#include "engine/About.h"

#include "engine/Version.h"

namespace vk {

Message AboutMessage(const AboutFacts& facts) {
  return {std::string("VK-N52 firmware update ") + kToolVersion, "About VK-N52", kPlainMessage,
          "Image: " + facts.image + "\n" + facts.toolkit + "\nRun logs: " + facts.log_folder +
              "\nLicence: " + kLicenceText};
}

}  // namespace vk

/*
 * Builds the Help menu's two boxes from plain strings. About gathers the version, image, toolkit,
 * log folder and licence into its second paragraph. The log folder box has the path as its only
 * text.
 */
#include "engine/HelpMessages.h"

#include "engine/Version.h"

namespace vk {

Message AboutMessage(const AboutFacts& facts) {
  return {std::string("VK-N52 firmware update ") + kToolVersion, "About VK-N52", kPlainMessage,
          "Image: " + facts.image + "\n" + facts.toolkit + "\nRun logs: " + facts.log_folder +
              "\nLicence: " + kLicenceText};
}

Message LogFolderMessage(const std::string& log_folder) {
  return {log_folder, "Log folder", kPlainMessage,
          "The run logs are kept in this folder, one file a day. No file manager opened it: "
          "copy the path from here."};
}

}  // namespace vk

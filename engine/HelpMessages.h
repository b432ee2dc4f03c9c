// The Help menu's boxes: About (the tool's version, the image that Start
// writes, what the front end runs on and where the run logs go), and the
// log folder's path where no file manager opens it.
#pragma once

#include <string>

#include "engine/MessageBox.h"

namespace vk {

struct AboutFacts {
  std::string image;       // the status bar's text for the image that Start writes
  std::string toolkit;     // "Qt 6.4.2 (built with 6.4.2)"
  std::string log_folder;  // UTF-8
};

Message AboutMessage(const AboutFacts& facts);

// The folder's path stands alone as the box's text, for copying.
Message LogFolderMessage(const std::string& log_folder);

}  // namespace vk

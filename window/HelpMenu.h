// The Help menu beside the port menu: "Show log folder" opens the folder of
// the run logs in the desktop's file manager, "About" names the tool's
// version, the image that Start writes and the Qt it runs on.
#pragma once

class QAction;
class QMenuBar;

namespace vk {

struct HelpActions {
  QAction* show_log_folder;
  QAction* about;
};

// Appends the Help menu to `bar`, after every menu it already has.
HelpActions AddHelpMenu(QMenuBar& bar);

}  // namespace vk

/*
 * Builds the Help menu with its two actions, gives each an object name it can be found by, and
 * returns the actions for the caller to connect.
 */
#include "window/HelpMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace vk {

HelpActions AddHelpMenu(QMenuBar& bar) {
  QMenu* help = bar.addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  // The order of these addAction calls sets the items' order in the menu.
  HelpActions actions{help->addAction(QStringLiteral("Show log folder")),
                      help->addAction(QStringLiteral("About"))};
  actions.show_log_folder->setObjectName(QStringLiteral("mnuShowLogFolder"));
  actions.about->setObjectName(QStringLiteral("mnuAbout"));
  return actions;
}

}  // namespace vk

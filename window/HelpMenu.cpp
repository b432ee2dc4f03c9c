#include "window/HelpMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace vk {

HelpActions AddHelpMenu(QMenuBar& bar) {
  QMenu* help = bar.addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  HelpActions actions{help->addAction(QStringLiteral("Show log folder")),
                      help->addAction(QStringLiteral("About"))};
  actions.show_log_folder->setObjectName(QStringLiteral("mnuShowLogFolder"));
  actions.about->setObjectName(QStringLiteral("mnuAbout"));
  return actions;
}

Message AboutMessage(const AboutFacts& facts) {
  const QString detail = QStringLiteral("Image: %1\nQt %2 (built with %3)\nRun logs: %4")
                             .arg(facts.image, facts.qt_runtime,
                                  QString::fromLatin1(QT_VERSION_STR), facts.log_folder);
  return {std::string("VK-N52 firmware update ") + kToolVersion, "About VK-N52", kPlainMessage,
          detail.toStdString()};
}

}  // namespace vk

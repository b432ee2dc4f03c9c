// vk-n52-update: opens the window on the real serial port.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include <QDesktopServices>
#include <QUrl>

#include "engine/LogFile.h"
#include "port/PortInventory.h"
#include "port/PortNames.h"
#include "port/PseudoTerminal.h"
#include "port/SystemPort.h"
#include "window/QtMessageBox.h"
#include "window/frmMain.h"

namespace {

constexpr char kNoDisplayText[] =
    "vk-n52-update needs a graphical display and found none.\n"
    "Start it from a desktop session, or under a virtual display:\n"
    "  xvfb-run -a vk-n52-update\n";

bool DisplayMissing() {
#if defined(__linux__) || defined(__unix__)
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return false;
#endif
}

// Qt ends with an abort when no platform can be opened (a display that is set
// but unreachable); say so plainly and exit instead.
void ReportFatal(QtMsgType type, const QMessageLogContext&, const QString& text) {
  std::fprintf(stderr, "%s\n", qPrintable(text));
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayText, stderr);
    std::_Exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (DisplayMissing()) {
    std::fputs(kNoDisplayText, stderr);
    return EXIT_FAILURE;
  }
  QtMessageHandler default_handler = qInstallMessageHandler(ReportFatal);
  QApplication application(argc, argv);
  qInstallMessageHandler(default_handler);
  // The name of the data folder that holds the run logs.
  QApplication::setApplicationName(QStringLiteral("vk-n52"));

  vk::SystemPort port;
  vk::QtMessageBox messages;
  vk::frmMain window(
      {port, port.Clock(), messages, vk::DeviceForPort, vk::IsPseudoTerminal,
       QString::fromStdString(vk::DefaultLogFolder().string()),
       [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); },
       vk::DeviceDetailsNow});
  messages.SetParent(&window);
  window.show();
  return application.exec();
}

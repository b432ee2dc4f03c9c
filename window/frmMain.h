// The one window of the tool, drawn over the run in progress (UpdateSession):
// the controls of the layout, the port menu, the status bar and the boxes.
// The handlers keep the names of their control and event; each hands its
// press to the session, which owns the image, the link and the run. The
// port, clock and message box come from outside (real ones from main,
// simulated ones from tests).
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/UpdateSession.h"
#include "window/StatusLines.h"
#include "window/WidgetView.h"

class QMimeData;
class QDragEnterEvent;
class QDropEvent;
namespace Ui {
class frmMain;
}

namespace vk {

class PortMenu;

struct FormSeams {
  SerialPort& port;
  // The clock the port's deadlines count on.
  const LinkClock& clock;
  MessageBox& messages;
  // The device that "COMn" would open now, for the port menu's tips.
  std::function<std::optional<std::string>(int)> device_for_port;
  // Whether a device is a pseudo-terminal (the simulated receiver's); none
  // is when not given.
  std::function<bool(const std::string&)> is_pseudo_terminal = {};
  // The folder of the run logs; tests give a temporary one.
  QString log_folder = {};
  // Opens a folder in the desktop's file manager ("Show log folder"); false
  // when nothing answered.
  std::function<bool(const QString&)> open_folder = {};
  // What the system tells of a device (description, USB ids, serial number)
  // for the run log; nothing when not given.
  std::function<std::string(const std::string&)> describe_device = {};
};

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Start-up size: outer 2490 x 2325 twips at 15 twips a pixel.
  static constexpr QSize kStartupOuterSize{2490 / 15, 2325 / 15};

  // Runs Form_Load, so the image is built before the window can be shown.
  explicit frmMain(FormSeams seams, QWidget* parent = nullptr);
  ~frmMain() override;

  // Handlers, named after their control and event.
  void mnuCom_Click(int index);
  void Text1_DblClick();
  // The version label counts its own double-clicks; the fifth reveals the
  // service controls as Text1's does, and grows the window to show them.
  void Label1_DblClick();
  void mnuShowLogFolder_Click();
  void mnuAbout_Click();
  void txtPinNumber_Change();
  void cmdStart_Click();
  void cmdMacro_Click(int index);
  // A single-step button of the service panel (Command1, cmbErase, ...).
  void ServiceStep_Click(Button button);
  // "R" (Command3): the loader route without identification.
  void LoaderOnlyUpdate_Click();
  // "GO" (Command2): the port-pin command.
  void PortControl_Click();
  void cmdCheckSum_Click();
  void Text3_OLEDragDrop(const QMimeData& data);

  const MemoryImage& Image() const { return session_.Image(); }
  // The status bar's text for the image that Start writes.
  QString ImageSourceText() const { return status_lines_.ImageSource(); }
  // True while a procedure talks to the receiver.
  bool LinkBusy() const { return session_.Busy(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A file dropped anywhere on the window loads like one dropped on Text3.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Form_Load();
  void ConnectControls();
  void ConnectServiceControls();
  void ApplyFonts();
  void ApplyOuterSize(QSize outer);
  // The start-up size with the status bar added below the layout.
  QSize StartupOuterSize() const;
  void RevealServiceControls();
  void GrowToShowServiceControls();
  // After a menu closes or a run ends, Space presses Start again.
  void FocusStart();
  // The next run's port with its device, and the steps' speed, as they are
  // now: an adapter may be plugged in or pulled at any time.
  void ShowNextRun();
  // Runs `task` on the window's thread, after what was posted before it.
  void Post(UiTask task);
  bool DoubleClicked(QObject* watched);
  bool FileDragged(QEvent* event);

  std::unique_ptr<Ui::frmMain> ui_;
  WidgetView view_;
  StatusLines status_lines_;
  std::function<bool(const QString&)> open_folder_;
  UpdateSession session_;
  PortMenu* port_menu_ = nullptr;  // owned by the port menu
  std::int16_t hidden_activate_counter_ = 0;
  std::int16_t version_label_clicks_ = 0;
  bool shown_once_ = false;
};

}  // namespace vk

// The one window of the tool. It owns everything that lives as long as the
// program: the controls, the memory image and the firmware lines, the radio
// link, the flash programmer, the Start run and the service panel. The port,
// clock and message box come from outside (real ones from main,
// simulated ones from tests).
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ClosableSeams.h"
#include "engine/PostedSeams.h"
#include "engine/RunThread.h"
#include "window/ElidedLabel.h"
#include "engine/RunLog.h"
#include "engine/RunRecorder.h"
#include "engine/RunStatus.h"
#include "engine/ServicePanel.h"
#include "engine/UpdateRun.h"
#include "window/WidgetView.h"
#include "flash/FlashProgrammer.h"
#include "image/FirmwareLines.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"
#include "link/ReplyTimer.h"

class QMimeData;
class QDragEnterEvent;
class QDropEvent;
namespace Ui {
class frmMain;
}

namespace vk {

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
  // Opens a folder in the desktop's file manager ("Show log folder").
  std::function<void(const QString&)> open_folder = {};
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

  const MemoryImage& Image() const { return *image_; }
  // The status bar's text for the image that Start writes.
  QString ImageSourceText() const;
  // True while a procedure talks to the receiver.
  bool LinkBusy() const { return link_busy_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A file dropped anywhere on the window loads like one dropped on Text3.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  void ConnectControls();
  void ApplyFonts();
  void ApplyOuterSize(QSize outer);
  // The start-up size with the status bar added below the layout.
  QSize StartupOuterSize() const;
  void SetUpStatusBar();
  // True when Start would write the stand-in to a port that is not the
  // simulated receiver's pseudo-terminal.
  bool StandInNeedsConfirmation() const;
  void RefreshPortItems();
  std::array<QWidget*, 7> ServiceControls() const;
  void StopRunAndClose();
  void RevealServiceControls();
  void GrowToShowServiceControls();
  // After a menu closes or a run ends, Space presses Start again.
  void FocusStart();
  // The port, timer and reply buffer serve one procedure at a time, on a
  // thread of its own while the window goes on drawing: while one procedure
  // runs, every other control that would start one does nothing.
  // `what` names the run in the log ("Start", "Command8").
  void RunExclusive(const std::string& what, std::function<void()> procedure);
  // Runs `task` on the window's thread, after what was posted before it.
  void Post(UiTask task);
  // The port checked, the speed option and the service code as they are
  // when a run starts serve the whole run.
  void BeginRun(const std::string& what);
  void EndRun();
  int CheckedPortNumber() const;
  RunHeader HeaderOfRun(const std::string& what) const;
  void ShowRunStatus(const std::string& text);

  std::unique_ptr<Ui::frmMain> ui_;
  ClosablePort port_;
  ClosableMessages messages_;
  std::function<std::optional<std::string>(int)> device_for_port_;
  std::function<bool(const std::string&)> is_pseudo_terminal_;
  QString log_folder_;
  std::function<void(const QString&)> open_folder_;
  std::function<std::string(const std::string&)> describe_device_;
  ElidedLabel* image_source_ = nullptr;  // owned by the status bar
  ElidedLabel* run_status_ = nullptr;    // owned by the status bar
  bool file_loaded_ = false;
  std::unique_ptr<MemoryImage> image_;
  std::unique_ptr<FirmwareLines> firmware_lines_;
  WidgetView view_;
  // What the run's thread sees of the window.
  PostedPanelView posted_view_;
  PostedEvents posted_widgets_;
  PostedMessageBox posted_messages_;
  ReplyTimer timer_;
  RadioLink link_;
  FlashProgrammer flash_;
  RunRecorder runs_;
  UpdateRun run_;
  ServicePanel panel_;
  RunThread run_thread_;
  std::int16_t hidden_activate_counter_ = 0;
  std::int16_t version_label_clicks_ = 0;
  bool link_busy_ = false;
  int run_port_ = kFirstMenuPort;  // the port of the run going on or the last one
  bool close_pending_ = false;
  bool stop_question_open_ = false;
  bool shown_once_ = false;
};

}  // namespace vk

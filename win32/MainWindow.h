// The one window of the Windows program, drawn over the run in progress
// (UpdateSession): the controls of the layout, the "COM" and Help menus, the
// status bar and the boxes. The handlers keep the names of their control
// and event; each hands its press to the session, which owns the image, the
// link and the run. The port, clock and boxes come from outside (main).
#pragma once

#include "win32/WindowsApi.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/UpdateSession.h"
#include "win32/ControlSet.h"
#include "win32/ControlView.h"
#include "win32/Fonts.h"
#include "win32/PortMenu.h"
#include "win32/StatusBar.h"
#include "win32/UiTaskQueue.h"

namespace vk::win32 {

struct WindowSeams {
  SerialPort& port;
  // The clock the port's deadlines count on.
  const LinkClock& clock;
  MessageBox& messages;
  DeviceLookups devices;
  // What the system calls the port COMn ("USB Serial Device"), for the port
  // menu; nullopt when there is no such port.
  std::function<std::optional<std::string>(int)> port_description;
  std::filesystem::path log_folder;
};

class MainWindow {
 public:
  // Builds the carried image, as start-up does before the window shows.
  explicit MainWindow(WindowSeams seams);
  // A run still going is stopped and let end first: its tasks refer to the
  // window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window at its start-up size and shows it; false when
  // Windows refused.
  bool Open(HINSTANCE instance, int show_command);
  HWND Handle() const { return window_; }
  PostToUi Poster() { return tasks_.Poster(); }
  const UpdateSession& Session() const { return session_; }
  const StatusBar& StatusLines() const { return status_bar_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Form_Load();
  void OnCommand(int id, int code);
  void OnControl(Control control, int code);
  void OnButton(Control control);
  bool OnSetCursor();
  void OnClose();
  void ApplyOuterSize(SIZE outer);
  void GrowToShowServiceControls();
  void RefreshPortItems();
  // The status bar's line on the next run's port, device and step speed.
  void ShowNextRun();
  // The status bar's line on a run log that could not be written; an empty
  // one hides it.
  void ShowLogTrouble(const LineText& line);
  void FocusStart();

  // Handlers, named after their control and event.
  void mnuCom_Click(int index);
  void mnuShowLogFolder_Click();
  void mnuAbout_Click();
  void Text1_DblClick();
  // The version label counts its own double-clicks; the fifth reveals the
  // service controls as Text1's does, and grows the window to show them.
  void Label1_DblClick();
  void txtPinNumber_Change();
  void cmdCheckSum_Click();
  void Text3_OLEDragDrop(HDROP drop);

  UiTaskQueue tasks_;
  FormFonts fonts_;
  ControlSet controls_;
  ControlView view_{controls_};
  PortMenu port_menu_;
  StatusBar status_bar_;
  std::function<std::optional<std::string>(int)> port_description_;
  UpdateSession session_;
  HWND window_ = nullptr;
  std::int16_t hidden_activate_counter_ = 0;
  std::int16_t version_label_clicks_ = 0;
};

}  // namespace vk::win32

// The run in progress, and everything a front end's buttons drive: the image
// that Start writes (the carried firmware or the file last loaded), the link
// and the flash programmer over the port, the run thread, the run's record
// (status line, log, cause paragraph) and the close question. A front end
// only draws: it hands in its seams, calls one method per button and shows
// what comes back through its PanelView, UpdateEvents and MessageBox.
//
// Threads: every method is called on the front end's UI thread, and every
// seam is called there too. A procedure runs on the run thread and reaches
// the seams through posted tasks, so the window goes on drawing meanwhile.
// While one procedure runs, every other one is ignored.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ClosableSeams.h"
#include "engine/ImageCoverage.h"
#include "engine/LineText.h"
#include "engine/PostedSeams.h"
#include "engine/RunRecorder.h"
#include "engine/RunThread.h"
#include "engine/ServicePanel.h"
#include "engine/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "image/FirmwareLines.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"
#include "link/ReplyTimer.h"

namespace vk {

// What the platform tells of its ports; each may be left empty.
struct DeviceLookups {
  // The device that "COMn" would open now; nullopt for none.
  std::function<std::optional<std::string>(int)> device_for_port;
  // Whether a device is the simulated receiver's pseudo-terminal.
  std::function<bool(const std::string&)> is_simulated_receiver;
  // Description, USB ids and serial number of a device, for the run log.
  std::function<std::string(const std::string&)> describe_device;
};

struct SessionSeams {
  SerialPort& port;
  // The clock the port's deadlines count on.
  const LinkClock& clock;
  MessageBox& messages;
  // The front end's controls, and its widgets that follow a run's events.
  PanelView& panel;
  UpdateEvents& widgets;
  // Runs a task on the UI thread later, in the order given.
  PostToUi post;
  // The folder of the day's run logs; empty: no log.
  std::filesystem::path log_folder;
  // The program and what it runs on, for the log's header:
  // "vk-n52-update 2.60, Qt 6.4.2".
  std::string tool;
  DeviceLookups devices;
  // Every change of the run's status line ("Block 3/508, 1:20 left").
  std::function<void(const LineText&)> show_run_status;
  // Whether the run log could be written: a line saying why not, or an
  // empty one once a run's log has every line again.
  std::function<void(const LineText&)> show_log_trouble;
  // After every run, once its last box has closed.
  UiTask run_ended;
};

class UpdateSession {
 public:
  // Builds the carried image, as start-up does before the window shows.
  explicit UpdateSession(SessionSeams seams);
  // The front end lets a run end first (StopRun, then its UI tasks run until
  // Busy() is false): the run's last tasks refer to the session.
  ~UpdateSession() = default;
  UpdateSession(const UpdateSession&) = delete;
  UpdateSession& operator=(const UpdateSession&) = delete;

  // The buttons. Each starts its procedure on the run thread and returns;
  // each does nothing while a run goes on. A button that erases or writes
  // the carried test image on a port other than the simulated receiver asks
  // first; one that erases the flash for a loaded file that leaves empty a
  // block the carried firmware fills asks too. No: the button does nothing.
  void Start();
  // A hidden macro button: the route of LinkMode `index`.
  void RunMacro(int index);
  // A single-step button of the service panel (Command1, cmbErase, ...).
  void RunServiceStep(Button button);
  // "R": the loader route at the selected speed, without identification.
  void RunLoaderOnlyUpdate();
  // "GO": the port-pin command.
  void RunPortControl();

  // The checksum box over the image between two address texts ("E0000").
  void ShowCheckSum(std::string_view first_text, std::string_view last_text);
  // Loads a dropped file in place of the image; a failed load shows its box
  // and leaves the image as it was. Ignored during a run: false.
  bool LoadImageFile(const std::filesystem::path& path);
  // The status bar's line for the image that Start writes.
  const LineText& ImageSourceLine() const { return image_line_; }
  const std::string& ImageSourceText() const { return image_line_.full; }
  // The status bar's line on the next run's port and the service steps'
  // speed, as they are now.
  LineText NextRunLine() const;
  const MemoryImage& Image() const { return *image_; }
  // The About box; `toolkit` names what the front end runs on
  // ("Qt 6.4.2 (built with 6.4.2)").
  void ShowAbout(std::string_view toolkit);
  const std::filesystem::path& LogFolder() const { return log_folder_; }
  // The box with the log folder's path, where no file manager opens it.
  void ShowLogFolder();

  // The port menu: the next run opens `number`; a run going on keeps its own.
  void ChoosePort(int number) { next_port_ = number; }
  int NextRunPort() const { return next_port_; }
  // The port of the run going on, or of the last one.
  int RunPort() const { return run_port_; }
  // What "COMn" opens now; nullopt for none or when the platform cannot say.
  std::optional<std::string> DeviceOfPort(int number) const;

  // True from a button's press until its run has ended.
  bool Busy() const { return run_thread_.Busy(); }
  // The receiver's flash is erased, programmed or finished now.
  bool WritesFlash() const { return runs_.WritesFlash(); }

  // The user closes the window. True: close now. Otherwise a run goes on:
  // while it writes the flash the stop question comes first (the run goes on
  // meanwhile); "Stop", or closing at any other moment of a run, stops the
  // run, and `close` runs once it has ended.
  bool CloseRequested(UiTask close);
  // Stops the run going on at its next wait, without further boxes.
  void StopRun();

 private:
  // The port, timer and reply buffer serve one procedure at a time.
  // `what` names the run in the log ("Start", "service step Erase"); a run
  // that erases or writes asks its questions first.
  void RunExclusive(const std::string& what, FlashEffect effect, std::function<void()> procedure);
  // The questions before a step that changes the flash; false: answered No.
  bool Confirmed(FlashEffect effect);
  // The port chosen, the speed option and the service code as they are when
  // a run starts serve the whole run.
  void BeginRun(const std::string& what);
  void EndRun();
  RunHeader HeaderOfRun(const std::string& what) const;
  void StopAndThen(UiTask close);
  void ShowLogTrouble();

  ClosablePort port_;
  ClosableMessages messages_;
  PanelView& panel_;
  PostToUi post_;
  std::filesystem::path log_folder_;
  std::string tool_;
  DeviceLookups devices_;
  UiTask run_ended_;
  std::function<void(const LineText&)> show_log_trouble_;
  std::unique_ptr<MemoryImage> image_;
  std::unique_ptr<FirmwareLines> firmware_lines_;
  bool file_loaded_ = false;
  std::string file_name_;  // of the file loaded
  // What the carried firmware fills: an image that leaves one of these
  // blocks empty asks before the flash is erased for it.
  FilledBlocks carried_blocks_;
  LineText image_line_;
  // What the run's thread sees of the front end.
  PostedPanelView posted_panel_;
  PostedEvents posted_widgets_;
  PostedMessageBox posted_messages_;
  ReplyTimer timer_;
  RadioLink link_;
  FlashProgrammer flash_;
  RunRecorder runs_;
  UpdateRun run_;
  ServicePanel service_;
  RunThread run_thread_;
  int next_port_ = kFirstMenuPort;
  int run_port_ = kFirstMenuPort;
  UiTask close_after_run_;
  bool stop_question_open_ = false;
};

}  // namespace vk

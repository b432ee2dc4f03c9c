// The window's controls as the runs see them: the panel's buttons, bar,
// pointer and reply box, and the engine's events shown on the speed option,
// the status box and the progress bar. On the window's thread only.
#pragma once

#include <array>
#include <string>

#include "engine/PanelView.h"
#include "engine/UpdateEvents.h"
#include "link/LineSpeeds.h"
#include "win32/ControlSet.h"

namespace vk::win32 {

class ControlView final : public PanelView, public UpdateEvents {
 public:
  explicit ControlView(const ControlSet& controls) : controls_(controls) {}

  // PanelView
  void SetButtonEnabled(Button button, bool enabled) override;
  void SetRunning(bool running) override;
  void SetBusyPointer(bool busy) override;
  void ShowProgressFromMinimum() override;
  void HideProgress() override;
  void SetStatusText(const std::string& text) override;
  void SetPortReplyText(const std::string& text) override;
  std::string PinText() const override;
  PinRequest SelectedPinRequest() const override;
  LineSpeed SelectedSpeed() const override;

  // UpdateEvents: the run steers the speed only by selecting an option.
  void SearchingSpeed(LineSpeed speed) override { SelectSpeed(speed); }
  void TryingLoaderAt(LineSpeed speed) override { SelectSpeed(speed); }
  void BlockVisited(const BlockReached& block) override;
  void LineVisited(int line) override;

  void SelectSpeed(LineSpeed speed);
  // The hourglass stands over the window (its WM_SETCURSOR asks).
  bool BusyPointer() const { return busy_pointer_; }

  // The control of a button, and the button of a control.
  static Control ControlOf(Button button);
  static std::optional<Button> ButtonOf(Control control);

 private:
  // A button is enabled when its own guard allows and no run goes on.
  void ApplyEnabled(Button button);
  void SetBarValue(int line);

  const ControlSet& controls_;
  std::array<bool, kButtonCount> guard_allows_ = AllTrue();
  bool running_ = false;
  bool busy_pointer_ = false;

  static constexpr std::array<bool, kButtonCount> AllTrue() {
    std::array<bool, kButtonCount> all{};
    all.fill(true);
    return all;
  }
};

}  // namespace vk::win32

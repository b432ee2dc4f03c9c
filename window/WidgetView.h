// The window's controls as the update control sees them: the panel's
// buttons, bar, pointer and boxes, and the engine's events shown on the
// speed option, the status box and the progress bar.
#pragma once

#include <array>
#include <string>

#include "engine/PanelView.h"
#include "engine/UpdateEvents.h"
#include "link/LinkSettings.h"

class QAction;
class QPushButton;
class QRadioButton;
namespace Ui {
class frmMain;
}

namespace vk {

class WidgetView final : public PanelView, public UpdateEvents {
 public:
  static constexpr int kPortCount = kLastMenuPort - kFirstMenuPort + 1;

  explicit WidgetView(Ui::frmMain& ui);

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

  QPushButton* ButtonOf(Button button) const { return buttons_.at(static_cast<int>(button)); }
  // The hidden macro buttons, cmdMacro_0 first.
  const std::array<QPushButton*, 3>& MacroButtons() const { return macros_; }
  // The port menu's items, COM1 first.
  const std::array<QAction*, kPortCount>& PortItems() const { return port_items_; }
  // The speed options, in the order of kLineSpeeds.
  const std::array<QRadioButton*, 3>& SpeedOptions() const { return speed_options_; }

 private:
  Ui::frmMain& ui_;
  // A button is enabled when its own guard allows and no run goes on.
  void ApplyEnabled(Button button);

  std::array<QPushButton*, kButtonCount> buttons_;
  std::array<QPushButton*, 3> macros_;
  std::array<bool, kButtonCount> guard_allows_;
  bool running_ = false;
  std::array<QAction*, kPortCount> port_items_;
  std::array<QRadioButton*, 3> speed_options_;
  std::array<QRadioButton*, 4> pin_options_;
};

}  // namespace vk

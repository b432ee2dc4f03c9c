// The window's controls seen through the narrow views of the link code and of
// the update control: selections read from the speed option, the port menu and
// the port-pin controls; progress, buttons and pointer written to the widgets.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/PanelView.h"
#include "link/WindowView.h"

class QAction;
class QRadioButton;
class QWidget;
namespace Ui {
class frmMain;
}

namespace vk {

class WidgetView final : public WindowView, public PanelView {
 public:
  static constexpr int kPortCount = 16;

  WidgetView(QWidget& window, Ui::frmMain& ui);

  // WindowView
  int SelectedSpeedOption() const override;
  int CheckedPort() const override;
  std::string PinText() const override;
  int SelectedPinOption() const override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int line) override;

  // PanelView
  void SetButtonEnabled(std::string_view button, bool enabled) override;
  void SetBusyPointer(bool busy) override;
  void ShowProgressFromMinimum() override;
  void HideProgress() override;
  void SelectSpeedOption(int index) override;
  void SetPortReplyText(const std::string& text) override;

  // The port menu's items, COM1 first.
  const std::array<QAction*, kPortCount>& PortItems() const { return port_items_; }

 private:
  QWidget& window_;
  Ui::frmMain& ui_;
  std::array<QAction*, kPortCount> port_items_;
  std::array<QRadioButton*, 3> speed_options_;
  std::array<QRadioButton*, 4> pin_options_;
};

}  // namespace vk

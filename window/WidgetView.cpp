/*
 * Gathers the form's widgets into fixed arrays in the orders the engine's enums use. Each button
 * keeps its guard's flag, and a separate running flag is ANDed with it, so a run disables buttons
 * without losing what each guard allowed. Option groups are read as the index of their first
 * checked option, and progress events write the address text to the status box and the line to the
 * bar.
 */
#include "window/WidgetView.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "engine/StatusBoxText.h"
#include "ui_frmMain.h"

namespace vk {
namespace {

// Returns the first checked item's index, or `none` if none is checked; with only the third speed
// option checked it gives 2.
template <typename Array>
int FirstChecked(const Array& items, int none) {
  const auto found =
      std::ranges::find_if(items, [](const auto* item) { return item->isChecked(); });
  return found == items.end() ? none : static_cast<int>(found - items.begin());
}

}  // namespace

WidgetView::WidgetView(Ui::frmMain& ui)
    : ui_(ui),
      // In the order of Button.
      buttons_{ui.cmdStart, ui.Command1, ui.cmbErase,  ui.cmbWrite, ui.cmbEnd,
               ui.Command4, ui.Command7, ui.Command6,  ui.Command5, ui.Command11,
               ui.Command8, ui.Command9, ui.Command10, ui.Command3, ui.Command2},
      macros_{ui.cmdMacro_0, ui.cmdMacro_1, ui.cmdMacro_2},
      port_items_{ui.mnuCom_1,  ui.mnuCom_2,  ui.mnuCom_3,  ui.mnuCom_4,
                  ui.mnuCom_5,  ui.mnuCom_6,  ui.mnuCom_7,  ui.mnuCom_8,
                  ui.mnuCom_9,  ui.mnuCom_10, ui.mnuCom_11, ui.mnuCom_12,
                  ui.mnuCom_13, ui.mnuCom_14, ui.mnuCom_15, ui.mnuCom_16},
      speed_options_{ui.optBPS_0, ui.optBPS_1, ui.optBPS_2},
      pin_options_{ui.port_0, ui.port_1, ui.port_2, ui.port_3} {
  // Every button starts allowed, so until a guard says otherwise only the running flag decides.
  guard_allows_.fill(true);
}

void WidgetView::SetButtonEnabled(Button button, bool enabled) {
  guard_allows_.at(static_cast<std::size_t>(button)) = enabled;
  ApplyEnabled(button);
}

void WidgetView::ApplyEnabled(Button button) {
  ButtonOf(button)->setEnabled(guard_allows_.at(static_cast<std::size_t>(button)) && !running_);
}

// The port menu stays live: a port chosen during a run serves the next one,
// and the status bar says so. The speed option and the port-pin frame are
// read when a run starts, so they wait with the buttons.
void WidgetView::SetRunning(bool running) {
  running_ = running;
  // Each button is recomputed from its stored guard, so when a run ends the buttons return to what
  // the guards last allowed, even if a guard changed during the run.
  for (int button = 0; button < kButtonCount; ++button) ApplyEnabled(static_cast<Button>(button));
  for (QPushButton* macro : macros_) macro->setEnabled(!running);
  ui_.Frame1->setEnabled(!running);
  ui_.Frame2->setEnabled(!running);
}

void WidgetView::SetBusyPointer(bool busy) {
  if (busy) {
    // Qt stacks override cursors, so each busy call needs one matching non-busy call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void WidgetView::ShowProgressFromMinimum() {
  ui_.bar->setValue(ui_.bar->minimum());
  ui_.bar->setVisible(true);
}

void WidgetView::HideProgress() { ui_.bar->setVisible(false); }

void WidgetView::SetStatusText(const std::string& text) {
  ui_.Text1->setText(QString::fromStdString(text));
}

void WidgetView::SetPortReplyText(const std::string& text) {
  ui_.Text2->setText(QString::fromStdString(text));
}

std::string WidgetView::PinText() const { return ui_.txtPinNumber->text().toStdString(); }

// "読む" (read) stands in should no option be selected.
PinRequest WidgetView::SelectedPinRequest() const {
  // The checked option's index becomes the PinRequest value, so pin_options_ must follow that
  // enum's order.
  return static_cast<PinRequest>(FirstChecked(pin_options_, static_cast<int>(PinRequest::kRead)));
}

void WidgetView::BlockVisited(const BlockReached& block) {
  SetStatusText(StatusBoxAddressText(block.first_line));
  ui_.bar->setValue(block.first_line);
}

void WidgetView::LineVisited(int line) {
  SetStatusText(StatusBoxAddressText(line));
  ui_.bar->setValue(line);
}

void WidgetView::SelectSpeed(LineSpeed speed) {
  // The option is chosen by the speed's position in kLineSpeeds, so speed_options_ must keep that
  // order.
  const auto found = std::ranges::find(kLineSpeeds, speed);
  speed_options_.at(static_cast<std::size_t>(found - kLineSpeeds.begin()))->setChecked(true);
}

LineSpeed WidgetView::SelectedSpeed() const {
  // With no option checked, the first speed in kLineSpeeds is reported.
  return kLineSpeeds[static_cast<std::size_t>(FirstChecked(speed_options_, 0))];
}

}  // namespace vk

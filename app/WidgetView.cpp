/*
 * Maps the generated main-window widgets onto the WindowView and PanelView interfaces. The
 * constructor gathers the port menu items, the speed options and the pin options into fixed arrays
 * in menu order. A selection is read as the index of the first checked item in its array, and
 * buttons are looked up by object name at each call.
 */
#include "app/WidgetView.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "ui_frmMain.h"

namespace vk {
namespace {

// Returns the index of the first checked item, or none when nothing is checked; with optBPS_2
// checked it returns 2.
template <typename Array>
int FirstChecked(const Array& items, int none) {
  const auto found =
      std::ranges::find_if(items, [](const auto* item) { return item->isChecked(); });
  return found == items.end() ? none : static_cast<int>(found - items.begin());
}

}  // namespace

WidgetView::WidgetView(QWidget& window, Ui::frmMain& ui)
    : window_(window),
      ui_(ui),
      port_items_{ui.mnuCom_1,  ui.mnuCom_2,  ui.mnuCom_3,  ui.mnuCom_4,
                  ui.mnuCom_5,  ui.mnuCom_6,  ui.mnuCom_7,  ui.mnuCom_8,
                  ui.mnuCom_9,  ui.mnuCom_10, ui.mnuCom_11, ui.mnuCom_12,
                  ui.mnuCom_13, ui.mnuCom_14, ui.mnuCom_15, ui.mnuCom_16},
      speed_options_{ui.optBPS_0, ui.optBPS_1, ui.optBPS_2},
      pin_options_{ui.port_0, ui.port_1, ui.port_2, ui.port_3} {}

// Gives option 0 when no speed option is checked.
int WidgetView::SelectedSpeedOption() const { return FirstChecked(speed_options_, 0); }

// The menu keeps exactly one item checked; COM1 stands in should none be.
int WidgetView::CheckedPort() const { return FirstChecked(port_items_, 0) + 1; }

std::string WidgetView::PinText() const { return ui_.txtPinNumber->text().toStdString(); }

// Gives option 3 when no pin option is checked.
int WidgetView::SelectedPinOption() const { return FirstChecked(pin_options_, 3); }

void WidgetView::SetStatusText(const std::string& text) {
  ui_.Text1->setText(QString::fromStdString(text));
}

void WidgetView::SetProgress(int line) { ui_.bar->setValue(line); }

void WidgetView::SetButtonEnabled(std::string_view button, bool enabled) {
  const auto name = QString::fromUtf8(button.data(), static_cast<qsizetype>(button.size()));
  // A name with no matching push button changes nothing.
  if (auto* control = window_.findChild<QPushButton*>(name)) control->setEnabled(enabled);
}

void WidgetView::SetBusyPointer(bool busy) {
  if (busy) {
    // Override cursors stack, so each call with true needs exactly one call with false to bring
    // the default pointer back.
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

// at() throws std::out_of_range for an index outside 0 to 2.
void WidgetView::SelectSpeedOption(int index) { speed_options_.at(index)->setChecked(true); }

void WidgetView::SetPortReplyText(const std::string& text) {
  ui_.Text2->setText(QString::fromStdString(text));
}

}  // namespace vk

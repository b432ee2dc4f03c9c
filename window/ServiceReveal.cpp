/*
 * Picks the eight service widgets from the form and unites their geometries into one rectangle.
 */
#include "window/ServiceReveal.h"

#include "ui_frmMain.h"

namespace vk {

RevealedControls ServiceControls(const Ui::frmMain& ui) {
  return {ui.Command11,   ui.Command8, ui.Command9, ui.Command10,
          ui.cmdCheckSum, ui.txtCsStt, ui.txtCsStp, ui.Frame1};
}

QRect AreaOf(const RevealedControls& controls) {
  // A default QRect is null, so the union starts from the first control's geometry.
  QRect covered;
  for (const QWidget* control : controls) covered |= control->geometry();
  return covered;
}

}  // namespace vk

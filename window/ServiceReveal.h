// The service controls that the fifth double-click on the status box (or
// on the version label) reveals, and the area they cover on the layout:
// the four loader steps, the checksum and, so that a technician sees and
// chooses the speed of the steps, the speed option's frame.
#pragma once

#include <QRect>
#include <array>

class QWidget;
namespace Ui {
class frmMain;
}

namespace vk {

// Room left around the revealed controls when the window grows to show them.
inline constexpr int kRevealMargin = 8;

using RevealedControls = std::array<QWidget*, 8>;

// In the order they are shown.
RevealedControls ServiceControls(const Ui::frmMain& ui);

// The area the controls cover, in the coordinates of their parent.
QRect AreaOf(const RevealedControls& controls);

}  // namespace vk

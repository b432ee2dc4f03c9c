#include "win32/DoubleClicks.h"

namespace vk::win32 {
namespace {

// The text box's own procedure waits in its user data, which edit controls
// leave to their owner.
LRESULT CALLBACK ForwardingProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_USERDATA));
  if (message == WM_LBUTTONDBLCLK) {
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), kTextBoxDoubleClicked),
                 reinterpret_cast<LPARAM>(box));
  }
  return CallWindowProcW(own, box, message, wparam, lparam);
}

}  // namespace

void ForwardDoubleClicks(HWND text_box) {
  const LONG_PTR own = GetWindowLongPtrW(text_box, GWLP_WNDPROC);
  SetWindowLongPtrW(text_box, GWLP_USERDATA, own);
  SetWindowLongPtrW(text_box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForwardingProcedure));
}

}  // namespace vk::win32

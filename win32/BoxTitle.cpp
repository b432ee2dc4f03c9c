/*
 * Widens a message box whose title would not fit in its title bar, once the box is about to show.
 * FitTitleWhenShown swaps the box's window procedure for FitWhenShown and keeps the box's own
 * procedure in a window property. On the first WM_SHOWWINDOW that shows the box, FitWhenShown puts
 * the own procedure back and calls FitTitle. FitTitle measures the title in the system caption
 * font, grows the box to fit and moves each child so the contents stay centred. Every message, the
 * showing one included, still reaches the box's own procedure.
 */
#include "win32/BoxTitle.h"

#include <string>

namespace vk::win32 {
namespace {

constexpr wchar_t kOwnProcedure[] = L"vk-n52 box procedure";

// Room that a title bar takes besides its text: the window icon and the
// minimise, maximise and close buttons of the common window decorations.
constexpr int kTitleBarAllowance = 160;

int TitleWidth(HWND box) {
  // The buffer has one extra place for the terminator, and the resize keeps only the characters
  // actually copied.
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  title.resize(
      static_cast<std::size_t>(GetWindowTextW(box, title.data(), static_cast<int>(title.size()))));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The font is created here, so it is selected out of the device context and deleted before
  // returning.
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  DeleteObject(font);
  return extent.cx;
}

BOOL CALLBACK MoveRight(HWND child, LPARAM shift) {
  RECT place{};
  GetWindowRect(child, &place);
  // The two corners are mapped from screen coordinates to the parent's client coordinates, which
  // SetWindowPos expects for a child.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(child, nullptr, place.left + static_cast<int>(shift), place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void FitTitle(HWND box) {
  RECT bounds{};
  GetWindowRect(box, &bounds);
  const int width = bounds.right - bounds.left;
  const int needed = TitleWidth(box) + kTitleBarAllowance;
  if (needed <= width) return;
  // For example, a width of 300 and a need of 420 give a shift of 60: the box moves 60 left and
  // becomes 420 wide, and each child moves 60 right. An odd difference loses one pixel to the
  // division.
  const int shift = (needed - width) / 2;
  EnumChildWindows(box, &MoveRight, shift);
  SetWindowPos(box, nullptr, bounds.left - shift, bounds.top, needed, bounds.bottom - bounds.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's own procedure waits in a window property until the box shows.
LRESULT CALLBACK FitWhenShown(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto own = reinterpret_cast<WNDPROC>(GetPropW(box, kOwnProcedure));
  if (message == WM_SHOWWINDOW && wparam) {
    // The procedure is restored before fitting, so the fitting runs once and later messages go
    // straight to the box.
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    RemovePropW(box, kOwnProcedure);
    FitTitle(box);
  }
  return CallWindowProcW(own, box, message, wparam, lparam);
}

}  // namespace

void FitTitleWhenShown(HWND box) {
  const LONG_PTR own = GetWindowLongPtrW(box, GWLP_WNDPROC);
  SetPropW(box, kOwnProcedure, reinterpret_cast<HANDLE>(own));
  SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FitWhenShown));
}

}  // namespace vk::win32

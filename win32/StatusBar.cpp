/*
 * Draws the window's status bar as one owner-drawn part that stacks its lines, giving each an
 * equal share of the bar's height. Show stores a line's text and resizes the bar only when the
 * log-trouble line appears or disappears. Refresh then marks the bar for redrawing and rebuilds
 * the tooltip from the shown lines, and Draw paints them on the window's WM_DRAWITEM. Create must
 * run first: until it does, Show only stores the text, because Refresh returns while there is no
 * bar.
 */
#include "win32/StatusBar.h"

#include <commctrl.h>

#include "win32/Wide.h"

namespace vk::win32 {
namespace {

// Room for a tooltip of long lines before it wraps them itself.
constexpr int kTipWidth = 600;

// Measures one line's pixel height in the font on the bar's device context, and selects the old
// object back before releasing the context.
int LineHeight(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

// The tooltip knows the bar by its window handle (TTF_IDISHWND) and subclasses it to see mouse
// moves itself (TTF_SUBCLASS). Its text stays empty until Refresh sets it.
HWND CreateTip(HWND window, HWND bar) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                             nullptr, nullptr, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = reinterpret_cast<UINT_PTR>(bar);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // A maximum tip width makes the tooltip multi-line, so the newlines Refresh puts between lines
  // break, and longer lines wrap at kTipWidth.
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
  return tip;
}

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  return extent.cx;
}

// The longest form that fits; else the shortest, cut with an ellipsis.
void DrawLine(HDC dc, const LineText& line, RECT room) {
  std::wstring text = Widen(line.full);
  // Each pass checks the current text and steps to the next shorter form only if it is too wide.
  // With room of 100 px, a full form of 150 px and shorter forms of 120 and 80 px, the 80 px form
  // is drawn. If no form fits, the last one is drawn, cut by DT_END_ELLIPSIS.
  for (const std::string& form : line.shorter) {
    if (TextWidth(dc, text) <= room.right - room.left) break;
    text = Widen(form);
  }
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

void StatusBar::Create(HWND window, HFONT font) {
  font_ = font;
  bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                         nullptr, nullptr, nullptr);
  SendMessageW(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  line_height_ = LineHeight(bar_, font);
  tip_ = CreateTip(window, bar_);
  FitHeight();
  Refresh();
}

void StatusBar::Show(Line line, const LineText& text) {
  // The count is taken before and after storing the text, so the height changes only when the
  // trouble line comes or goes.
  const int shown_before = ShownLineCount();
  lines_[static_cast<int>(line)] = text;
  if (bar_ != nullptr && ShownLineCount() != shown_before) FitHeight();
  Refresh();
}

int StatusBar::ShownLineCount() const {
  // Only the log-trouble line's text matters here: when it is empty, 3 lines show, otherwise 4,
  // and the first three show even when empty.
  return lines_[static_cast<int>(Line::kLogTrouble)].full.empty() ? kLineCount - 1 : kLineCount;
}

void StatusBar::FitHeight() {
  // The minimum height is lines times line height, so 3 lines at 16 px give 48. FollowWindow then
  // has the bar lay itself out again.
  SendMessageW(bar_, SB_SETMINHEIGHT, ShownLineCount() * line_height_, 0);
  FollowWindow();
}

int StatusBar::Height() const {
  RECT bounds{};
  GetWindowRect(bar_, &bounds);
  return bounds.bottom - bounds.top;
}

// The part spans the whole bar, so all of it is drawn anew, not only what the
// resize uncovered.
void StatusBar::FollowWindow() const {
  // A WM_SIZE with zero arguments makes the status control recompute its own size and position
  // from its parent.
  SendMessageW(bar_, WM_SIZE, 0, 0);
  InvalidateRect(bar_, nullptr, TRUE);
}

// The one part is drawn by its owner, so that it holds the lines.
void StatusBar::Refresh() {
  if (bar_ == nullptr) return;
  // SBT_OWNERDRAW hands the part's drawing to Draw, which receives WM_DRAWITEM for it.
  SendMessageW(bar_, SB_SETTEXTW, SBT_OWNERDRAW, 0);
  InvalidateRect(bar_, nullptr, TRUE);
  std::string tip;
  // The tooltip joins the full forms of the shown lines with newlines, skipping the separator
  // before the first.
  for (int index = 0; index < ShownLineCount(); ++index)
    tip += (tip.empty() ? "" : "\n") + lines_[index].full;
  tip_text_ = Widen(tip);
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // The hwnd and uId must match the pair given to TTM_ADDTOOLW (parent window and bar handle), or
  // the update names no tool.
  tool.hwnd = GetParent(bar_);
  tool.uId = reinterpret_cast<UINT_PTR>(bar_);
  tool.lpszText = tip_text_.data();
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool StatusBar::Draw(const DRAWITEMSTRUCT& item) const {
  // Other owner-drawn items get false, so the window handles them itself.
  if (item.hwndItem != bar_) return false;
  HGDIOBJ old = SelectObject(item.hDC, font_);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
  RECT line = item.rcItem;
  // Integer division leaves any remainder blank at the bottom: 50 px over 3 lines gives 16 px
  // each, with 2 px unused.
  const int height = (line.bottom - line.top) / ShownLineCount();
  line.bottom = line.top + height;
  for (int index = 0; index < ShownLineCount(); ++index) {
    DrawLine(item.hDC, lines_[index], line);
    OffsetRect(&line, 0, height);
  }
  SelectObject(item.hDC, old);
  return true;
}

}  // namespace vk::win32

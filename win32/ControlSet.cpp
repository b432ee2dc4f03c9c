/*
 * Creates the form's child windows from the FormControls table, one per row, and keeps their
 * handles indexed by Control. Each control's command identifier is kFirstControlId plus its index,
 * so IdOf and ControlOfId convert between the two. KindOf picks the window class and style for
 * each row kind, and GroupStyle adds the group break. Create also sets each font, checks
 * preselected options, forwards double-clicks from text boxes and sets the bar's range. Check
 * relies on table order: the options of one set are adjacent rows, and the first of them has
 * starts_group.
 */
#include "win32/ControlSet.h"

#include <commctrl.h>

#include "image/MemoryImage.h"
#include "win32/DoubleClicks.h"
#include "win32/Wide.h"

namespace vk::win32 {
namespace {

// Command identifiers of the controls; the menus use numbers below this.
constexpr int kFirstControlId = 2000;

struct WindowKind {
  const wchar_t* window_class;
  DWORD style;
};

WindowKind KindOf(const ControlEntry& entry) {
  switch (entry.kind) {
    case ControlKind::kLabel:
      // SS_NOTIFY: the version label counts its double-clicks.
      return {WC_STATICW, SS_LEFT | SS_NOTIFY | SS_NOPREFIX};
    case ControlKind::kButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::kTextBox:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::kOption:
      return {WC_BUTTONW,
              static_cast<DWORD>(BS_AUTORADIOBUTTON | (entry.starts_group ? WS_TABSTOP : 0))};
    case ControlKind::kFrame:
      return {WC_BUTTONW, BS_GROUPBOX};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, 0};
    case ControlKind::kLine:
      return {WC_STATICW, SS_BLACKRECT};
  }
  // Returned for a kind value that no case covers.
  return {WC_STATICW, 0};
}

// Every control but a following option starts a group, so the arrow keys
// move only within one set of options and Tab stops once per set.
DWORD GroupStyle(const ControlEntry& entry) {
  return entry.kind != ControlKind::kOption || entry.starts_group ? WS_GROUP : 0;
}

HWND CreateControl(HWND window, const ControlEntry& entry) {
  const WindowKind kind = KindOf(entry);
  const TwipsRect place = PlaceInWindow(entry);
  const DWORD style = WS_CHILD | kind.style | GroupStyle(entry) | (entry.visible ? WS_VISIBLE : 0);
  // For a child window the menu argument carries its command identifier, and the instance comes
  // from the parent window.
  return CreateWindowExW(
      0, kind.window_class, Widen(entry.caption).c_str(), style, Pixels(place.left),
      Pixels(place.top), Pixels(place.width), Pixels(place.height), window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlSet::IdOf(entry.control))),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
}

// The bar counts image lines, as the programming steps report them.
void SetUpBar(HWND bar) {
  // PBM_SETRANGE32 takes the minimum in wparam and the maximum in lparam.
  SendMessageW(bar, PBM_SETRANGE32, MemoryImage::kFirstLine, MemoryImage::kLastLine);
}

}  // namespace

void ControlSet::Create(HWND window, const FormFonts& fonts) {
  for (const ControlEntry& entry : FormControls()) {
    HWND control = CreateControl(window, entry);
    windows_[static_cast<int>(entry.control)] = control;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.For(entry.face)), FALSE);
    // This runs while the rows are being created, so this row's window already exists when it is
    // checked.
    if (entry.selected) Check(entry.control);
    if (entry.kind == ControlKind::kTextBox) ForwardDoubleClicks(control);
  }
  // The bar is set up after the loop, when every row's window exists.
  SetUpBar((*this)[Control::kBar]);
}

int ControlSet::IdOf(Control control) { return kFirstControlId + static_cast<int>(control); }

std::optional<Control> ControlSet::ControlOfId(int id) {
  const int index = id - kFirstControlId;
  // For example, identifier 2003 gives index 3, while menu identifiers below 2000 and identifiers
  // past the last control give nullopt.
  if (index < 0 || index >= kControlCount) return std::nullopt;
  return static_cast<Control>(index);
}

void ControlSet::Show(Control control, bool shown) const {
  ShowWindow((*this)[control], shown ? SW_SHOW : SW_HIDE);
}

bool ControlSet::Visible(Control control) const { return IsWindowVisible((*this)[control]); }

std::string ControlSet::Text(Control control) const {
  HWND window = (*this)[control];
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void ControlSet::SetText(Control control, const std::string& text) const {
  SetWindowTextW((*this)[control], Widen(text).c_str());
}

bool ControlSet::Checked(Control control) const {
  return SendMessageW((*this)[control], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Selects one option and clears the others of its set, as a click would.
void ControlSet::Check(Control control) const {
  const auto rows = FormControls();
  // This walks back to the row that starts the option set. The control must be an option in a set
  // whose first row has starts_group.
  int first = static_cast<int>(control);
  while (!rows[first].starts_group) --first;
  int last = first;
  // Extends over the following options until one starts a new set. For example, with options at
  // rows 10 to 12 and row 10 starting the set, Check on row 11 gives a range of 10 to 12.
  while (last + 1 < kControlCount && rows[last + 1].kind == ControlKind::kOption &&
         !rows[last + 1].starts_group)
    ++last;
  // CheckRadioButton needs one contiguous range of identifiers. The range holds because
  // identifiers follow the row indices.
  CheckRadioButton(GetParent((*this)[control]), IdOf(rows[first].control), IdOf(rows[last].control),
                   IdOf(control));
}

}  // namespace vk::win32

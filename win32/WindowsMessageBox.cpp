/*
 * Opens message boxes with MessageBoxW and uses a thread-local CBT hook, set just before each
 * call, to rename the Yes and No buttons and fit the title when the box activates. The hook
 * removes itself at the first dialog it sees, so it touches only the box being opened.
 * AskWithoutWaiting posts Ask as a task to the window's thread and hands the answer to the
 * callback.
 */
#include "win32/WindowsMessageBox.h"

#include <string>
#include <string_view>

#include "win32/BoxTitle.h"
#include "win32/Wide.h"

namespace vk::win32 {
namespace {

// MessageBoxW chooses its own width and captions; a hook adjusts both as
// the box opens, before it is drawn. One box opens at a time on the window's
// thread, so one hook and one set of captions serve.
struct AnswerCaptions {
  std::wstring yes;
  std::wstring no;
};
thread_local HHOOK opening_hook = nullptr;
thread_local const AnswerCaptions* pending_captions = nullptr;

// An empty caption leaves Windows' own text on that button.
void RenameAnswers(HWND box, const AnswerCaptions& captions) {
  if (!captions.yes.empty()) SetDlgItemTextW(box, IDYES, captions.yes.c_str());
  if (!captions.no.empty()) SetDlgItemTextW(box, IDNO, captions.no.c_str());
}

// "#32770" is the dialog class name, so other windows activated while the hook is set are passed
// by. A class name longer than the buffer is truncated and never matches.
bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

LRESULT CALLBACK AdjustOpeningBox(int code, WPARAM wparam, LPARAM lparam) {
  HWND box = reinterpret_cast<HWND>(wparam);
  if (code == HCBT_ACTIVATE && IsDialog(box)) {
    if (pending_captions != nullptr) RenameAnswers(box, *pending_captions);
    FitTitleWhenShown(box);
    // The captions live in Ask's frame, so the pointer is cleared here and never followed after
    // that call returns.
    pending_captions = nullptr;
    UnhookWindowsHookEx(opening_hook);
    opening_hook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int OpenBox(HWND owner, const Message& message, UINT buttons,
            const AnswerCaptions* captions = nullptr) {
  pending_captions = captions;
  // The hook is set for this thread only, so windows of other threads never reach
  // AdjustOpeningBox.
  opening_hook = SetWindowsHookExW(WH_CBT, AdjustOpeningBox, nullptr, GetCurrentThreadId());
  return ::MessageBoxW(owner, BoxText(message).c_str(), Widen(message.title).c_str(),
                       buttons | IconOfStyle(message.style) | MB_APPLMODAL | MB_SETFOREGROUND);
}

}  // namespace

UINT IconOfStyle(int style) {
  switch (style) {
    case kExclamationMessage:
      return MB_ICONEXCLAMATION;
    case kStopMessage:
      return MB_ICONHAND;
    default:
      return 0;
  }
}

std::wstring BoxText(const Message& message) {
  std::string text = message.text;
  if (!message.detail.empty()) text += "\n\n" + message.detail;
  return Widen(text);
}

void WindowsMessageBox::Show(const Message& message) { OpenBox(owner_, message, MB_OK); }

bool WindowsMessageBox::Ask(const Message& question) {
  // These captions outlive the hook's use of them, since MessageBoxW returns only after the box
  // has opened and closed.
  const AnswerCaptions captions{Widen(question.yes_button), Widen(question.no_button)};
  // MB_DEFBUTTON2 makes No the default, and any result other than IDYES counts as false.
  return OpenBox(owner_, question, MB_YESNO | MB_DEFBUTTON2, &captions) == IDYES;
}

void WindowsMessageBox::AskWithoutWaiting(const Message& question,
                                          std::function<void(bool)> answered) {
  // The question is copied into the task, since the caller's copy may be gone by the time the
  // posted task runs.
  post_([this, question, answered = std::move(answered)] { answered(Ask(question)); });
}

}  // namespace vk::win32

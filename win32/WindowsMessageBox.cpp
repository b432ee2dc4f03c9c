#include "win32/WindowsMessageBox.h"

#include <string>

#include "win32/Wide.h"

namespace vk::win32 {
namespace {

// MessageBoxW has no captions of its own choosing; a hook renames Yes and
// No as the box opens, before it is drawn. One box opens at a time on the
// window's thread, so one hook and one set of captions serve.
struct AnswerCaptions {
  std::wstring yes;
  std::wstring no;
};
thread_local HHOOK rename_hook = nullptr;
thread_local const AnswerCaptions* pending_captions = nullptr;

LRESULT CALLBACK RenameAnswers(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && pending_captions != nullptr) {
    HWND box = reinterpret_cast<HWND>(wparam);
    if (!pending_captions->yes.empty()) SetDlgItemTextW(box, IDYES, pending_captions->yes.c_str());
    if (!pending_captions->no.empty()) SetDlgItemTextW(box, IDNO, pending_captions->no.c_str());
    pending_captions = nullptr;
    UnhookWindowsHookEx(rename_hook);
    rename_hook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int OpenBox(HWND owner, const Message& message, UINT buttons) {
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
  const AnswerCaptions captions{Widen(question.yes_button), Widen(question.no_button)};
  if (!captions.yes.empty() || !captions.no.empty()) {
    pending_captions = &captions;
    rename_hook = SetWindowsHookExW(WH_CBT, RenameAnswers, nullptr, GetCurrentThreadId());
  }
  return OpenBox(owner_, question, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void WindowsMessageBox::AskWithoutWaiting(const Message& question,
                                          std::function<void(bool)> answered) {
  post_([this, question, answered = std::move(answered)] { answered(Ask(question)); });
}

}  // namespace vk::win32

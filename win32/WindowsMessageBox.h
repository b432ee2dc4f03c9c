// The real message box: MessageBoxW, modal to the window, one OK button, the
// icon its style asks for (exclamation, stop or none) and the detail as a
// second paragraph. Questions get Yes and No with the question's captions,
// No the default.
#pragma once

#include "win32/WindowsApi.h"

#include "engine/MessageBox.h"
#include "engine/UiThread.h"

namespace vk::win32 {

class WindowsMessageBox final : public MessageBox {
 public:
  // The window the boxes belong to, and how a task reaches its thread later
  // (AskWithoutWaiting); until then boxes have no owner.
  void Attach(HWND owner, PostToUi post) {
    owner_ = owner;
    post_ = std::move(post);
  }

  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  // Opens the question from the window's message loop, so the caller (a
  // WM_CLOSE) returns at once.
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override;

 private:
  HWND owner_ = nullptr;
  PostToUi post_;
};

// MB_ICONEXCLAMATION, MB_ICONHAND or no icon.
UINT IconOfStyle(int style);

// The box's text: the first paragraph, then the detail after an empty line.
std::wstring BoxText(const Message& message);

}  // namespace vk::win32

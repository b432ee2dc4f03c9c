// The real message box: modal, one OK button, the icon its style asks for,
// the detail as a second paragraph, and wide enough that its title is never
// cut. Questions get Yes and No, No the default.
#pragma once

#include "engine/MessageBox.h"

class QWidget;

namespace vk {

class QtMessageBox final : public MessageBox {
 public:
  explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override;

 private:
  QWidget* parent_;
};

}  // namespace vk

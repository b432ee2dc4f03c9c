// The real message box: modal, one OK button, the icon its style asks for.
#pragma once

#include "image/MessageBox.h"

class QWidget;

namespace vk {

class QtMessageBox final : public MessageBox {
 public:
  explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Show(const Message& message) override;

 private:
  QWidget* parent_;
};

}  // namespace vk

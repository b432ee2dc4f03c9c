// The port menu: "COM1".."COM16" as radio items, exactly one checked, the
// port of the next run. When the menu opens, each item names the device it
// leads to (or "no device"), and while a run goes on its port says so: the
// check mark may already stand on the next run's port.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "engine/UpdateSession.h"

class QAction;
class QMenu;

namespace vk {

class PortMenu final : public QObject {
 public:
  static constexpr int kPortCount = kLastMenuPort - kFirstMenuPort + 1;
  using Items = std::array<QAction*, kPortCount>;

  // `chosen` gets the number of the item the user picks (1 for COM1).
  PortMenu(QMenu& menu, const Items& items, const UpdateSession& session,
           std::function<void(int)> chosen);

  // Puts the one check mark on `number`.
  void Check(int number);
  int Checked() const;

 private:
  void NameDevices();

  QMenu& menu_;
  Items items_;
  const UpdateSession& session_;
};

}  // namespace vk

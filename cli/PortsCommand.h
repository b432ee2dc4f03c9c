// `vk-n52 ports`: every port of the menu and every COMn linked beyond it,
// with the device each opens now and whether this account can open it; then
// every serial device the system lists, with what it tells of it and whether
// this account can open it now, or why not. Both in aligned columns.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "port/PortInventory.h"

namespace vk::cli {

// A port named in the list: COMn and where it leads.
struct NamedPort {
  std::string name;
  PortTarget target;
};

// Why this account cannot open `device` now; nullopt when it can.
using OpenCheck = std::function<std::optional<std::string>(const std::string& device)>;

// The two tables. `ports` in the order listed; a device the inventory does
// not list (a link's pseudo-terminal) is checked with `check`.
std::string PortsText(const std::vector<NamedPort>& ports, const PortInventory& inventory,
                      const OpenCheck& check);

ExitStatus RunPortsCommand();

}  // namespace vk::cli

/*
 * Builds the text of the ports command: a table of named ports with their device, an open check
 * and link, then a table of every device the inventory lists, with an indented cause line under
 * rows that could not be opened. RunPortsCommand names the inventory's ports and, outside Windows,
 * adds the COMn links found beyond the menu. It then prints PortsText with OpenProblem as the
 * check. OpensMark reuses the inventory's verdict for a listed device that was not skipped, and
 * calls the check only for other devices, so a device the device table already explains gets no
 * second cause line. Both tables pass through WithCauses, whose causes vector stays one-to-one
 * with the rows, header included.
 */
#include "cli/PortsCommand.h"

#ifdef _WIN32
#include <windows.h>

#include "port/windows/ComPorts.h"
#include "port/windows/WindowsError.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "cli/PortArgument.h"
#include "cli/TextTable.h"
#include "link/LinkSettings.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kCanOpen[] = "yes";
constexpr char kCannotOpen[] = "no";
constexpr char kNotTried[] = "-";
constexpr char kNoDevice[] = "no device";
constexpr char kCauseIndent[] = "  ";

// Matches by exact path first, then by fs::equivalent, so a link and its target find the same
// report. The error-code overload keeps a missing path from throwing; such a path simply does not
// match, and null means no report matched.
const DeviceReport* Listed(const PortInventory& inventory, const std::string& device) {
  std::error_code error;
  for (const DeviceReport& report : inventory.devices) {
    if (report.device.location == device || fs::equivalent(report.device.location, device, error))
      return &report;
  }
  return nullptr;
}

// The can-open mark of a port's device, and why not when it cannot.
std::pair<std::string, std::optional<std::string>> OpensMark(const PortTarget& target,
                                                             const PortInventory& inventory,
                                                             const OpenCheck& check) {
  // A port with no device cannot be tried, so it gets "-" and no cause.
  if (!target.device) return {kNotTried, std::nullopt};
  // A listed device that was skipped falls through to the direct check below.
  if (const DeviceReport* listed = Listed(inventory, *target.device); listed && !listed->skipped) {
    if (!listed->fault) return {kCanOpen, std::nullopt};
    return {kCannotOpen, std::nullopt};  // the device table says why
  }
  // The cause is prefixed with the device path, for example "/dev/pts/3: Permission denied".
  const std::optional<std::string> problem = check(*target.device);
  if (!problem) return {kCanOpen, std::nullopt};
  return {kCannotOpen, *target.device + ": " + *problem};
}

// A table's lines with a cause line under some of them.
std::string WithCauses(const std::vector<TableRow>& rows,
                       const std::vector<std::optional<std::string>>& causes) {
  // Lines are matched to causes by position, so each row must come out as exactly one line. A
  // cause beyond the last line is dropped, and lines beyond the causes get none.
  std::istringstream lines(AlignedColumns(rows));
  std::string text;
  std::string line;
  for (std::size_t index = 0; std::getline(lines, line); ++index) {
    text += line + "\n";
    if (index < causes.size() && causes[index]) text += kCauseIndent + *causes[index] + "\n";
  }
  return text;
}

std::string PortsTable(const std::vector<NamedPort>& ports, const PortInventory& inventory,
                       const OpenCheck& check) {
  std::vector<TableRow> rows = {{"PORT", "DEVICE", "OPENS", "LINK"}};
  // The header's slot is empty so that causes[i] belongs to rows[i].
  std::vector<std::optional<std::string>> causes = {std::nullopt};
  for (const NamedPort& port : ports) {
    auto [mark, cause] = OpensMark(port.target, inventory, check);
    // A port without a device shows "no device" here, with "-" under OPENS.
    rows.push_back({port.name, port.target.device.value_or(kNoDevice), mark, port.target.link});
    causes.push_back(std::move(cause));
  }
  return WithCauses(rows, causes);
}

std::string DevicesTable(const PortInventory& inventory) {
  // An empty inventory prints one sentence instead of a table with only its header.
  if (inventory.devices.empty()) return "The system lists no serial device.\n";
  std::vector<TableRow> rows = {{"DEVICE", "OPENS", "DETAILS"}};
  std::vector<std::optional<std::string>> causes = {std::nullopt};
  for (const DeviceReport& report : inventory.devices) {
    std::string details = DeviceDetails(report.device, ", ");
    // The "; " separator is added only when there are details before it.
    if (report.skipped)
      details += std::string(details.empty() ? "" : "; ") + "no port number: " + *report.skipped;
    const char* mark = report.skipped ? kNotTried : report.fault ? kCannotOpen : kCanOpen;
    rows.push_back({report.device.location, mark, details});
    // The cause follows the fault alone, so a skipped device that also carries a fault still gets
    // its cause line, though it is marked "-".
    causes.push_back(report.fault ? std::optional(PortFaultCause(*report.fault)) : std::nullopt);
  }
  return WithCauses(rows, causes);
}

#ifdef _WIN32
// Share mode 0 asks for exclusive access, so a port another program holds reports as not openable.
// The handle is closed at once.
std::optional<std::string> OpenProblem(const std::string& device) {
  const HANDLE port = CreateFileW(ComPortPath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return SystemErrorText(GetLastError());
  CloseHandle(port);
  return std::nullopt;
}
#else
std::optional<std::string> OpenProblem(const std::string& device) {
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps the
  // open from waiting on the line. The descriptor is closed right away.
  const int descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::string(std::strerror(errno));
  ::close(descriptor);
  return std::nullopt;
}
#endif

#ifndef _WIN32
// Links COMn in the ports folder with n beyond the menu, by number.
std::vector<NamedPort> LinkedBeyondMenu(const fs::path& ports_folder) {
  std::vector<std::pair<int, NamedPort>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(ports_folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::optional<int> number = ComNumber(name);
    // The name must be spelled exactly as MenuPortName gives it, so a variant spelling of the same
    // number is skipped.
    if (!number || *number <= kLastMenuPort || name != MenuPortName(*number)) continue;
    PortTarget target{.device = std::nullopt, .link = entry.path().string()};
    // A link that cannot be resolved, such as a dangling one, keeps its link but no device. A
    // folder that cannot be read yields no ports.
    const fs::path device = fs::canonical(entry.path(), error);
    if (!error) target.device = device.string();
    found.push_back({*number, {name, target}});
  }
  // Directory order is unspecified, so entries are sorted by number: COM20 follows COM9.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<NamedPort> ports;
  for (auto& [number, port] : found) ports.push_back(std::move(port));
  return ports;
}
#endif

}  // namespace

std::string PortsText(const std::vector<NamedPort>& ports, const PortInventory& inventory,
                      const OpenCheck& check) {
  return PortsTable(ports, inventory, check) + "\n" + DevicesTable(inventory);
}

ExitStatus RunPortsCommand() {
  const PortInventory inventory = TakePortInventory();
  std::vector<NamedPort> ports;
  for (const auto& port : inventory.ports) ports.push_back({PortName(port.number), port.target});
#ifndef _WIN32
  for (NamedPort& linked : LinkedBeyondMenu(PortsFolder())) ports.push_back(std::move(linked));
#endif
  std::fputs(PortsText(ports, inventory, OpenProblem).c_str(), stdout);
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli

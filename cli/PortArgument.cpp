/*
 * Checks --port values and finds duplicates before any port is opened. CheckPort trims the text
 * and takes a leading slash as a device path, used as given; anything else must be COMn. On
 * Windows that name is opened as it is; elsewhere a name MenuPortNumber knows opens as itself, and
 * any other number resolves through a link in the ports folder. Every rejection is a message
 * ending with the accepted forms. SharedDevice then compares the chosen ports pairwise, by name
 * and by the device each identifies as.
 */
#include "cli/PortArgument.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <system_error>

#include "link/LinkSettings.h"
#include "port/DeviceIdentity.h"
#include "port/PortNames.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "COM";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string AcceptedForms(const fs::path& ports_folder) {
  return "PORT is " + MenuPortName(kFirstMenuPort) + ".." + MenuPortName(kLastMenuPort) +
         ", a COMn linked in " + ports_folder.string() + ", or a device path such as /dev/ttyUSB0.";
}

#ifndef _WIN32
// A COMn beyond the menu opens where its link leads; a link that leads
// nowhere is opened as it is and fails as a missing device.
std::variant<PortChoice, std::string> LinkedPort(const std::string& name,
                                                 const fs::path& ports_folder) {
  const fs::path link = ports_folder / name;
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // present; only a missing entry is refused here.
  if (!fs::exists(fs::symlink_status(link, error)))
    return name + " is not a port: " + link.string() + " does not exist. " +
           AcceptedForms(ports_folder);
  const fs::path device = fs::canonical(link, error);
  // canonical sets `error` for a link that leads nowhere, and then the link path itself is
  // returned.
  return PortChoice{name, error ? link.string() : device.string()};
}

#endif

}  // namespace

std::optional<int> ComNumber(std::string_view name) {
  // "COM" alone or anything shorter has no digits; this also keeps `digits` non-empty for the
  // front() check below.
  if (name.size() <= kPrefix.size()) return std::nullopt;
  for (std::size_t at = 0; at < kPrefix.size(); ++at) {
    if (std::toupper(static_cast<unsigned char>(name[at])) != kPrefix[at]) return std::nullopt;
  }
  const std::string_view digits = name.substr(kPrefix.size());
  // A leading zero is refused, so "COM03" and "COM0" give nullopt; trailing text such as "COM3a"
  // fails the end check below.
  if (digits.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

std::variant<PortChoice, std::string> CheckPort(std::string_view given,
                                                const fs::path& ports_folder) {
  const std::string_view text = Trimmed(given);
  if (text.empty()) return "an empty name is not a port. " + AcceptedForms(ports_folder);
  // A path is not checked for existence here; a missing device fails later, when the port is
  // opened.
  if (text.front() == '/') return PortChoice{std::string(text), std::string(text)};
  const std::optional<int> number = ComNumber(text);
  // The message quotes the text as given, blanks included, not the trimmed form.
  if (!number) return "'" + std::string(given) + "' is not a port. " + AcceptedForms(ports_folder);
  const std::string name = MenuPortName(*number);
#ifdef _WIN32
  return PortChoice{name, name};  // the system's own port name
#else
  if (MenuPortNumber(name)) return PortChoice{name, name};
  return LinkedPort(name, ports_folder);
#endif
}

std::optional<std::string> SharedDevice(const std::vector<PortChoice>& ports) {
  std::vector<std::optional<DeviceIdentity>> devices;
  // Every device is identified before comparing; a port whose identity is nullopt can match
  // another only by name.
  for (const PortChoice& port : ports) devices.push_back(IdentifyPort(port.open_as));
  for (std::size_t index = 0; index < ports.size(); ++index) {
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
      // Names come from MenuPortName after case folding and trimming, so " com3" and "COM3" count
      // as the same port given twice.
      if (ports[earlier].name == ports[index].name) return ports[index].name + " given twice";
      if (devices[earlier] && devices[index] && SameDevice(*devices[earlier], *devices[index]))
        return ports[earlier].name + " and " + ports[index].name +
               " lead to one device; give each receiver once";
    }
  }
  return std::nullopt;
}

std::variant<PortChoice, std::string> CheckPort(std::string_view given) {
#ifdef _WIN32
  return CheckPort(given, {});
#else
  return CheckPort(given, PortsFolder());
#endif
}

}  // namespace vk::cli

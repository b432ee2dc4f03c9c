/*
 * Turns a PortFault into one sentence that names the port and what it leads to, adds the system's
 * own text, and ends with a next step for the user. PortFaultCause dispatches on the kind to one
 * builder per kind. Each builder starts from PortAndDevice (Other only when a device is known) and
 * appends SystemSays; NoSuchDevice and Vanished also append PresentDevices. On Windows,
 * PortAndDevice and NoSuchDevice return before their link-based wording, so only the bare port
 * name and a driver hint appear.
 */
#include "link/PortFault.h"

#include <array>
#include <utility>

namespace vk {
namespace {

// Programs known to take serial adapters by themselves, with what to do.
struct KnownHolder {
  std::string_view program;
  std::string_view advice;
};

// Busy matches these by exact process name; a holder not listed here gets the generic close-it
// advice.
constexpr std::array kKnownHolders = {
    KnownHolder{"ModemManager",
                "ModemManager probes new serial devices for modems. Stop it while updating "
                "(sudo systemctl stop ModemManager), or remove it if no modem is used."},
    KnownHolder{"brltty",
                "brltty, the braille display service, claims common USB serial adapters. "
                "Remove it if no braille display is used (sudo apt remove brltty), then "
                "plug the adapter in again."},
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "COM3 is /dev/ttyUSB0" or "COM3 (the link ~/.config/... to /dev/ttyUSB0)";
// on Windows the port is the device, so just "COM3".
std::string PortAndDevice(const PortFault& fault) {
  // A device opened by its own path has no menu name, so the device alone names it; port "COM3",
  // no link and device "/dev/ttyUSB0" give "COM3 is /dev/ttyUSB0".
  if (fault.port.empty()) return fault.device;
#ifdef _WIN32
  return fault.port;
#endif
  if (!fault.link.empty()) return fault.port + " is the link " + fault.link + " to " + fault.device;
  return fault.port + " is " + fault.device;
}

std::string SystemSays(const PortFault& fault) {
  // An empty system text adds nothing, so the sentence runs on with no empty parenthesis.
  return fault.system_error.empty() ? "" : " (the system says: " + fault.system_error + ")";
}

std::string PresentDevices(const PortFault& fault) {
  if (fault.present_devices.empty()) return "The system lists no serial device now.";
  std::string list;
  // The separator goes only between entries: "/dev/ttyUSB0" and "/dev/ttyACM0" give "Serial
  // devices present now: /dev/ttyUSB0, /dev/ttyACM0."
  for (const std::string& device : fault.present_devices)
    list += (list.empty() ? "" : ", ") + device;
  return "Serial devices present now: " + list + ".";
}

std::string NoSuchDevice(const PortFault& fault) {
#ifdef _WIN32
  return PortAndDevice(fault) + " does not exist on this computer" + SystemSays(fault) +
         ": plug the adapter in, install its driver, then pick the port Windows assigned "
         "(Device Manager > Ports). " +
         PresentDevices(fault);
#endif
  // An empty device means no link in the ports folder led anywhere, so the text counts the devices
  // the system lists and suggests linking the port to one of them.
  if (fault.device.empty())
    return fault.port + " leads to no device: there is no link for it in the ports folder, " +
           "and the system lists " + std::to_string(fault.present_devices.size()) +
           " serial devices to number. Is the adapter plugged in? " + PresentDevices(fault) +
           " Choose the port of the adapter, or link " + fault.port + " to it.";
  return PortAndDevice(fault) + ", which does not exist now" + SystemSays(fault) +
         ". Is the adapter plugged in? " + PresentDevices(fault);
}

// The group of the superuser: no account should join it for a serial port.
constexpr char kSuperuserGroup[] = "root";

std::string PermissionDenied(const PortFault& fault) {
  std::string text =
      PortAndDevice(fault) + ", which this account may not open" + SystemSays(fault) + ".";
  // With no owning group known there is no group to name, so only the administrator is suggested.
  if (fault.owning_group.empty()) return text + " Ask the administrator for access to it.";
  // Joining the group root would hand the account the whole machine: say
  // instead how serial adapters are normally made the dialout group's.
  if (fault.owning_group == kSuperuserGroup)
    return text +
           " It belongs to the group \"root\", so only root may open it. A udev rule "
           "that gives the adapter to the group \"dialout\" (for instance "
           "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"XXXX\", GROUP=\"dialout\", MODE=\"0660\" "
           "in /etc/udev/rules.d/) fixes it; then add the account to \"dialout\" (sudo "
           "usermod -aG dialout $USER) and log out and in again.";
  text += " The device belongs to the group " + Quoted(fault.owning_group) + ".";
  // The account is already a member but the running session lacks the group, so a fresh login is
  // all that is needed.
  if (fault.joined_group_needs_new_login)
    return text + " This account is already in it since the last login: log out and in again.";
  return text + " Add the account to it (sudo usermod -aG " + fault.owning_group +
         " $USER), then log out and in again.";
}

std::string Busy(const PortFault& fault) {
  std::string text = PortAndDevice(fault) + ", which another program holds open";
  // When the holder is unknown, the text cannot name it and gives only the generic advice.
  if (!fault.holder) return text + ". Close the other program that uses it and press Start again.";
  text += ": " + fault.holder->program + " (process " + std::to_string(fault.holder->pid) + ").";
  for (const KnownHolder& known : kKnownHolders)
    if (fault.holder->program == known.program) return text + " " + std::string(known.advice);
  return text + " Close it and press Start again.";
}

std::string Vanished(const PortFault& fault) {
  return PortAndDevice(fault) + ", which went away during the run" + SystemSays(fault) +
         ". Plug it back in and press Start: the update resumes through the receiver's loader. " +
         PresentDevices(fault);
}

std::string Other(const PortFault& fault) {
  // PortAndDevice with a port but no device would end in "COM3 is ", so the port name stands alone
  // here.
  const std::string where = fault.device.empty() ? fault.port : PortAndDevice(fault);
  return where + ", which could not be used" + SystemSays(fault) +
         ". Check that it is the serial adapter of the receiver.";
}

}  // namespace

std::string PortFaultCause(const PortFault& fault) {
  switch (fault.kind) {
    case PortFaultKind::NoSuchDevice:
      return NoSuchDevice(fault);
    case PortFaultKind::PermissionDenied:
      return PermissionDenied(fault);
    case PortFaultKind::Busy:
      return Busy(fault);
    case PortFaultKind::Vanished:
      return Vanished(fault);
    case PortFaultKind::Other:
      // Other breaks out of the switch, so it and any value outside the enum reach the generic
      // text below.
      break;
  }
  return Other(fault);
}

std::string_view PortFaultKindName(PortFaultKind kind) {
  static constexpr std::array<std::pair<PortFaultKind, std::string_view>, 5> kNames = {{
      {PortFaultKind::NoSuchDevice, "no such device"},
      {PortFaultKind::PermissionDenied, "permission denied"},
      {PortFaultKind::Busy, "busy"},
      {PortFaultKind::Vanished, "vanished"},
      {PortFaultKind::Other, "other"},
  }};
  // A linear search over the five pairs; an unlisted value yields "other".
  for (const auto& [each, name] : kNames)
    if (each == kind) return name;
  return "other";
}

}  // namespace vk

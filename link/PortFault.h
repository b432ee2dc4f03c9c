// Why a port could not be opened or failed under a run, in terms every
// platform shares. The port layer fills it where the open or the failure
// happened; the window's boxes and the command line turn it into the same
// words through PortFaultCause.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

enum class PortFaultKind {
  NoSuchDevice,      // nothing behind the port: unplugged, or a link that leads nowhere
  PermissionDenied,  // the device exists and this account may not open it
  Busy,              // another program holds the device
  Vanished,          // the device went away (or failed) while the port was open
  Other,             // anything else the system reported
};

// A program that holds a device, as far as the system can tell.
struct PortHolder {
  std::string program;  // its process name, e.g. "ModemManager"
  int pid = 0;
};

struct PortFault {
  PortFaultKind kind = PortFaultKind::Other;
  std::string port;    // "COM3"; empty for a device opened by its own name
  std::string device;  // the device the port leads to; empty when it leads to none
  // The link in the ports folder that named the device, when one did.
  std::string link;
  std::string system_error;  // the system's own text, e.g. "Permission denied"
  int error_number = 0;      // the system's error number; 0 when unknown
  // The group that owns the device (permission denied), and whether this
  // account already belongs to it without the current session knowing.
  std::string owning_group;
  bool joined_group_needs_new_login = false;
  std::optional<PortHolder> holder;  // busy: who holds it, when known
  // The serial devices that exist now (for a missing or vanished device).
  std::vector<std::string> present_devices;
};

// Plain-words cause with the next step, e.g. "COM1 is /dev/ttyUSB0, which this
// account may not open: ... Add the account to the group ... then log in again."
std::string PortFaultCause(const PortFault& fault);

// "no such device", "permission denied", "busy", "vanished" or "other".
std::string_view PortFaultKindName(PortFaultKind kind);

}  // namespace vk

/*
 * Builds a PortFault from a failed open or a failure under a run. The system's error number picks
 * the kind, and each kind gathers its own facts: the serial devices present now for a missing or
 * vanished device, the owning group and login state for a permission error, the holding program
 * for a busy one. Without a POSIX system the owning group and the present devices stay empty.
 */
#include "port/PortDiagnosis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vk {
namespace {

namespace fs = std::filesystem;

// A resolved device is used as it is; otherwise the link's own target is read, one level only, and
// an unreadable link leaves the device empty.
PortFault FaultAt(PortFaultKind kind, const std::string& port, const PortTarget& target) {
  PortFault fault;
  fault.kind = kind;
  fault.port = port;
  fault.link = target.link;
  if (target.device) {
    fault.device = *target.device;
  } else if (!target.link.empty()) {
    std::error_code ignored;
    fault.device = fs::read_symlink(target.link, ignored).string();
  }
  return fault;
}

// What the error number says of the device.
PortFaultKind KindOfErrno(int number) {
  switch (number) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return PortFaultKind::NoSuchDevice;
    case EACCES:
    case EPERM:
      return PortFaultKind::PermissionDenied;
    case EBUSY:
      return PortFaultKind::Busy;
    default:
      return PortFaultKind::Other;
  }
}

#ifndef _WIN32
// In the group by the account database, but not in this session's groups:
// the account joined after logging in.
bool JoinedSinceLogin(gid_t group) {
  const passwd* account = ::getpwuid(::getuid());
  if (account == nullptr) return false;
  // Room for 64 groups; getgrouplist stores the real count in `count`, and when the account has
  // more it returns below zero, which reads as false here.
  int count = 64;
  std::vector<gid_t> listed(count);
  if (::getgrouplist(account->pw_name, account->pw_gid, listed.data(), &count) < 0) return false;
  listed.resize(count);
  if (std::find(listed.begin(), listed.end(), group) == listed.end()) return false;
  // The first call only asks how many groups the session has; a failing second call leaves the
  // list empty.
  std::vector<gid_t> session(::getgroups(0, nullptr));
  session.resize(std::max(0, ::getgroups(static_cast<int>(session.size()), session.data())));
  // The session's own group is checked apart, since getgroups need not list it.
  return std::find(session.begin(), session.end(), group) == session.end() && ::getgid() != group;
}
#endif

void AddPermissionFacts(PortFault& fault) {
  fault.owning_group = OwningGroup(fault.device);
#ifndef _WIN32
  // Stat is repeated only when the group was found, so an unreadable device skips the login check.
  struct stat info {};
  if (!fault.owning_group.empty() && ::stat(fault.device.c_str(), &info) == 0)
    fault.joined_group_needs_new_login = JoinedSinceLogin(info.st_gid);
#endif
}

void AddFacts(PortFault& fault) {
  switch (fault.kind) {
    case PortFaultKind::NoSuchDevice:
    case PortFaultKind::Vanished:
      fault.present_devices = PresentSerialDevices();
      break;
    case PortFaultKind::PermissionDenied:
      AddPermissionFacts(fault);
      break;
    case PortFaultKind::Busy:
      fault.holder = FindHolder(fault.device);
      break;
    case PortFaultKind::Other:
      break;
  }
}

}  // namespace

PortFault DiagnoseOpenFailure(const std::string& port, const PortTarget& target,
                              const LineError& error) {
  // No device at all: the number resolved to nothing or to a dangling link, so it reads as ENOENT,
  // with system text only when there was a link that failed.
  if (!target.device) {
    PortFault fault = FaultAt(PortFaultKind::NoSuchDevice, port, target);
    fault.error_number = ENOENT;
    fault.system_error = target.link.empty() ? "" : std::strerror(ENOENT);
    AddFacts(fault);
    return fault;
  }
  PortFault fault = FaultAt(KindOfErrno(error.error_number), port, target);
  fault.error_number = error.error_number;
  fault.system_error = error.text;
  AddFacts(fault);
  return fault;
}

PortFault DiagnoseRunFailure(const std::string& port, const PortTarget& target,
                             const std::string& system_text) {
  // Any failure under a run counts as Vanished, so the report lists the devices present now.
  PortFault fault = FaultAt(PortFaultKind::Vanished, port, target);
  fault.system_error = system_text;
  AddFacts(fault);
  return fault;
}

std::string OwningGroup(const std::string& device) {
#ifndef _WIN32
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) return {};
  if (const group* owner = ::getgrgid(info.st_gid)) return owner->gr_name;
  return std::to_string(info.st_gid);
#else
  (void)device;
  return {};
#endif
}

std::vector<std::string> PresentSerialDevices() {
#ifndef _WIN32
  return NumberedSerialDevices(ListedSerialDevices());
#else
  return {};
#endif
}

}  // namespace vk

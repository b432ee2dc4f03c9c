#include "port/PortDiagnosis.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vk {
namespace {

namespace fs = std::filesystem;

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

// What the error number says of the device, before Qt's own reading.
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

// Qt reports a lock file of another program and an exclusive descriptor
// alike as a permission error; the device then opened fine directly.
PortFaultKind KindOfQtError(QSerialPort::SerialPortError error, int open_errno) {
  if (open_errno != 0) return KindOfErrno(open_errno);
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return PortFaultKind::NoSuchDevice;
    case QSerialPort::PermissionError:
      return PortFaultKind::Busy;
    default:
      return PortFaultKind::Other;
  }
}

#ifdef __linux__

bool IsRunning(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

std::string ProcessName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "an unnamed program" : name;
}

// Lock file names other programs use for `device`: "LCK..ttyUSB0", and Qt's
// "LCK..pts_3" for devices below /dev/ with a folder.
std::vector<std::string> LockFileNames(const std::string& device) {
  std::string below_dev = device.starts_with("/dev/") ? device.substr(5) : device;
  std::string qt_name = below_dev;
  std::replace(qt_name.begin(), qt_name.end(), '/', '_');
  std::vector<std::string> names{"LCK.." + qt_name};
  const std::string plain = fs::path(device).filename().string();
  if (plain != qt_name) names.push_back("LCK.." + plain);
  return names;
}

std::optional<int> PidInLockFile(const fs::path& file) {
  std::ifstream in(file);
  int pid = 0;
  if (in >> pid && IsRunning(pid) && pid != ::getpid()) return pid;
  return std::nullopt;
}

std::optional<int> PidFromLockFiles(const std::string& device) {
  for (const char* folder : {"/run/lock", "/var/lock"})
    for (const std::string& name : LockFileNames(device))
      if (auto pid = PidInLockFile(fs::path(folder) / name)) return pid;
  return std::nullopt;
}

bool HasOpen(const fs::path& fd_folder, const fs::path& device) {
  std::error_code error;
  for (fs::directory_iterator it(fd_folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(it->path(), unreadable) == device) return true;
  }
  return false;
}

// The process table: only processes of this account unless it is root.
std::optional<int> PidFromProcessTable(const std::string& device) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(device, error);
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    const int pid = std::stoi(name);
    if (pid != ::getpid() && HasOpen(it->path() / "fd", canonical)) return pid;
  }
  return std::nullopt;
}

#endif

#ifndef _WIN32
// In the group by the account database, but not in this session's groups:
// the account joined after logging in.
bool JoinedSinceLogin(gid_t group) {
  const passwd* account = ::getpwuid(::getuid());
  if (account == nullptr) return false;
  int count = 64;
  std::vector<gid_t> listed(count);
  if (::getgrouplist(account->pw_name, account->pw_gid, listed.data(), &count) < 0) return false;
  listed.resize(count);
  if (std::find(listed.begin(), listed.end(), group) == listed.end()) return false;
  std::vector<gid_t> session(::getgroups(0, nullptr));
  session.resize(std::max(0, ::getgroups(static_cast<int>(session.size()), session.data())));
  return std::find(session.begin(), session.end(), group) == session.end() && ::getgid() != group;
}
#endif

void AddPermissionFacts(PortFault& fault) {
  fault.owning_group = OwningGroup(fault.device);
#ifndef _WIN32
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
                              QSerialPort::SerialPortError error, const QString& error_text,
                              int open_errno) {
  if (!target.device) {
    PortFault fault = FaultAt(PortFaultKind::NoSuchDevice, port, target);
    fault.error_number = ENOENT;
    fault.system_error = target.link.empty() ? "" : std::strerror(ENOENT);
    AddFacts(fault);
    return fault;
  }
  PortFault fault = FaultAt(KindOfQtError(error, open_errno), port, target);
  fault.error_number = open_errno;
  fault.system_error = open_errno != 0 ? std::strerror(open_errno) : error_text.toStdString();
  AddFacts(fault);
  return fault;
}

PortFault DiagnoseRunFailure(const std::string& port, const PortTarget& target,
                             const QString& error_text) {
  PortFault fault = FaultAt(PortFaultKind::Vanished, port, target);
  fault.system_error = error_text.toStdString();
  AddFacts(fault);
  return fault;
}

int OpenErrno(const std::string& device) {
#ifndef _WIN32
  const int descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno;
  ::close(descriptor);
#else
  (void)device;
#endif
  return 0;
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

std::optional<PortHolder> FindHolder(const std::string& device) {
#ifdef __linux__
  std::optional<int> pid = PidFromLockFiles(device);
  if (!pid) pid = PidFromProcessTable(device);
  if (pid) return PortHolder{.program = ProcessName(*pid), .pid = *pid};
#else
  (void)device;
#endif
  return std::nullopt;
}

std::vector<std::string> PresentSerialDevices() {
#ifndef _WIN32
  return NumberedSerialDevices(ListedSerialDevices());
#else
  return {};
#endif
}

}  // namespace vk

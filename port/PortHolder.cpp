/*
 * Looks for the program holding a serial device in three places in turn: lock files, the kernel's
 * advisory lock table, then each process's open descriptors. The first process found other than
 * this one wins, and its name is read from /proc. Only the first two sources check that the
 * process still runs. Off Linux nothing is searched and the holder stays unknown.
 */
#include "port/PortHolder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef __linux__
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace vk {

#ifdef __linux__
namespace {

namespace fs = std::filesystem;

// Signal 0 only tests for the process; EPERM means it exists under another account.
bool IsRunning(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool IsOtherProgram(int pid) { return IsRunning(pid) && pid != ::getpid(); }

std::string ProcessName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  // A process gone or unreadable gives an empty name, shown as "an unnamed program".
  return name.empty() ? "an unnamed program" : name;
}

// Lock file names other programs use for `device`: "LCK..ttyUSB0", and
// "LCK..pts_3" for devices below /dev/ with a folder.
std::vector<std::string> LockFileNames(const std::string& device) {
  // "/dev/pts/3" gives "pts_3", so names "LCK..pts_3" and "LCK..3"; "/dev/ttyUSB0" gives
  // "LCK..ttyUSB0" only, since both forms match.
  std::string below_dev = device.starts_with("/dev/") ? device.substr(5) : device;
  std::replace(below_dev.begin(), below_dev.end(), '/', '_');
  std::vector<std::string> names{"LCK.." + below_dev};
  const std::string plain = fs::path(device).filename().string();
  if (plain != below_dev) names.push_back("LCK.." + plain);
  return names;
}

std::optional<int> PidFromLockFiles(const std::string& device) {
  for (const char* folder : {"/run/lock", "/var/lock"}) {
    for (const std::string& name : LockFileNames(device)) {
      std::ifstream in(fs::path(folder) / name);
      int pid = 0;
      // The file holds a decimal process id; a lock left by an ended process or naming this one is
      // passed over.
      if (in >> pid && IsOtherProgram(pid)) return pid;
    }
  }
  return std::nullopt;
}

// "3: FLOCK  ADVISORY  WRITE 4711 00:18:5 0 EOF": the lock's process and the
// file by its file system's device number (hexadecimal) and its inode.
std::optional<int> PidFromLockTable(const std::string& device) {
  struct stat node {};
  if (::stat(device.c_str(), &node) != 0) return std::nullopt;
  std::ifstream table("/proc/locks");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    int pid = 0;
    // Only flock() locks count; lines in another layout fail to parse and are skipped.
    if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
    // The table pads the device numbers to two digits.
    unsigned file_major = 0, file_minor = 0;
    unsigned long long inode = 0;
    // "00:18:5" reads as major 0, minor 0x18, inode 5, matched against the file system and inode
    // of the device node.
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &file_major, &file_minor, &inode) != 3) continue;
    if (file_major == ::major(node.st_dev) && file_minor == ::minor(node.st_dev) &&
        inode == node.st_ino && IsOtherProgram(pid))
      return pid;
  }
  return std::nullopt;
}

bool HasOpen(const fs::path& fd_folder, const fs::path& device) {
  std::error_code error;
  // The error_code forms end the walk quietly on an unreadable folder instead of throwing.
  for (fs::directory_iterator it(fd_folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code unreadable;
    // An unreadable link yields an empty path, which never matches.
    if (fs::read_symlink(it->path(), unreadable) == device) return true;
  }
  return false;
}

std::optional<int> PidFromProcessTable(const std::string& device) {
  std::error_code error;
  // Resolved once so a device given through a link compares equal to the resolved paths the fd
  // links show.
  const fs::path canonical = fs::weakly_canonical(device, error);
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Only all-digit entries of /proc are processes.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    const int pid = std::stoi(name);
    if (pid != ::getpid() && HasOpen(it->path() / "fd", canonical)) return pid;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PortHolder> FindHolder(const std::string& device) {
  std::optional<int> pid = PidFromLockFiles(device);
  if (!pid) pid = PidFromLockTable(device);
  if (!pid) pid = PidFromProcessTable(device);
  if (pid) return PortHolder{.program = ProcessName(*pid), .pid = *pid};
  return std::nullopt;
}

#else

std::optional<PortHolder> FindHolder(const std::string&) { return std::nullopt; }

#endif

}  // namespace vk

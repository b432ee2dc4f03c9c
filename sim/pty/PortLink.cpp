/*
 * Creates the COMn symlink to the pseudo-terminal in the ports folder. The destructor removes it
 * only while it still points at that terminal. An existing entry is removed first only when
 * IsStalePtyLink finds it points into /dev/pts at something that no longer exists.
 */
#include "sim/pty/PortLink.h"

#include <stdexcept>
#include <system_error>

namespace vk::sim {
namespace {

const std::filesystem::path kPtyFolder = "/dev/pts";

// Any filesystem error counts as not leading to `target`.
bool LeadsTo(const std::filesystem::path& entry, const std::filesystem::path& target) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(entry, error)) &&
         std::filesystem::read_symlink(entry, error) == target && !error;
}

}  // namespace

bool IsStalePtyLink(const std::filesystem::path& entry) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(entry, error))) return false;
  const std::filesystem::path target = std::filesystem::read_symlink(entry, error);
  if (error || target.parent_path() != kPtyFolder) return false;
  // An error while checking existence counts as not stale.
  return !std::filesystem::exists(target, error) && !error;
}

PortLink::PortLink(const std::filesystem::path& folder, int number,
                   const std::filesystem::path& terminal)
    : link_(folder / ("COM" + std::to_string(number))), terminal_(terminal) {
  std::filesystem::create_directories(folder);
  std::error_code error;
  // symlink_status makes a dangling link count as existing here.
  if (std::filesystem::exists(std::filesystem::symlink_status(link_, error))) {
    if (!IsStalePtyLink(link_)) {
      throw std::runtime_error(link_.string() +
                               " exists and was not made by a receiver; remove it or choose "
                               "another --port");
    }
    std::filesystem::remove(link_);
  }
  std::filesystem::create_symlink(terminal_, link_);
}

PortLink::~PortLink() { Remove(); }

void PortLink::Remove() {
  std::error_code ignored;
  // Removal errors are swallowed, so neither Remove nor the destructor throws.
  if (LeadsTo(link_, terminal_)) std::filesystem::remove(link_, ignored);
}

}  // namespace vk::sim

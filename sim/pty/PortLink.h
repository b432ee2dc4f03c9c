// The link COMn -> /dev/pts/X in the tool's ports folder, made at start and
// removed at exit, but only while it is still the one this program made.
#pragma once

#include <filesystem>
#include <string>

namespace vk::sim {

class PortLink {
 public:
  // Makes the ports folder if needed and the link `folder`/COM`number` to
  // `terminal`. An existing entry is replaced only when it is a link to a
  // pseudo-terminal that no longer exists (left by a receiver that was
  // killed); otherwise this throws std::runtime_error and touches nothing.
  PortLink(const std::filesystem::path& folder, int number, const std::filesystem::path& terminal);
  ~PortLink();
  PortLink(const PortLink&) = delete;
  PortLink& operator=(const PortLink&) = delete;

  const std::filesystem::path& Path() const { return link_; }
  // Removes the link now if it still leads to our terminal.
  void Remove();

 private:
  std::filesystem::path link_;
  std::filesystem::path terminal_;
};

// True for a link to a /dev/pts/N that is gone.
bool IsStalePtyLink(const std::filesystem::path& entry);

}  // namespace vk::sim

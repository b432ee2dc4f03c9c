// The pseudo-terminal the receiver answers on. The receiver keeps the
// controlling side and its own descriptor on the terminal side, in raw mode,
// so the tool closing its port neither hangs the line up nor puts it back
// into echo mode.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sim/Receiver.h"

namespace vk::sim {

class PseudoTerminal {
 public:
  PseudoTerminal();  // throws std::runtime_error
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& TerminalPath() const { return terminal_path_; }
  // The descriptor to poll for bytes from the tool.
  int Descriptor() const { return master_; }
  bool IsOpen() const { return master_ >= 0; }

  // The speed the tool set on its port; 0 if it is none of the usual ones.
  int LineSpeed() const;
  // What the tool has written, without waiting; empty when nothing is there.
  Bytes Read();
  // Writes what the line takes now; returns the count taken.
  std::size_t Write(std::span<const std::uint8_t> bytes);
  // Bytes sent that the tool has not read yet.
  int Unread() const;
  // Ends the line: the tool's port sees the device gone.
  void Close();

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::string terminal_path_;
};

}  // namespace vk::sim

// Exclusive use of a serial device while a port has it open. The device is
// first opened on a descriptor of its own that takes an advisory lock, which
// every instance of this tool honours (root's too) and which names its holder
// in the system's lock table; only then is the line itself opened and set up,
// so a device another instance holds is never touched. Once the line is set
// up, the terminal is made exclusive: any other program's open then fails as
// busy (the system lets root's through).
#pragma once

#include <string>

#include "port/SerialLine.h"

namespace vk {

class ExclusiveUse {
 public:
  // Opens and locks `device`; Held() is false when that failed, with `error`
  // saying why (a lock held elsewhere reads as "busy").
  ExclusiveUse(const std::string& device, LineError& error);
  // Lets the device go: the terminal is no longer exclusive, the lock ends.
  ~ExclusiveUse();
  ExclusiveUse(const ExclusiveUse&) = delete;
  ExclusiveUse& operator=(const ExclusiveUse&) = delete;

  bool Held() const { return descriptor_ >= 0; }
  // The descriptor that holds the lock; the pseudo-terminal line uses it for
  // its bytes too.
  int Descriptor() const { return descriptor_; }
  // Makes the terminal exclusive; false with `error` when it cannot be.
  bool Seal(LineError& error);

 private:
  int descriptor_ = -1;
  bool sealed_ = false;
};

// The system's error number and text for `number`.
LineError SystemError(int number);

}  // namespace vk

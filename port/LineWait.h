// The one place a port's thread sleeps on its line: until a time has passed,
// the device hangs up, or (when asked) a byte waits. The system reports a
// hang-up whatever was asked for, so a sleep that does not wake for bytes
// still ends when the device goes away.
#pragma once

#include <chrono>

#include "port/SerialLine.h"

namespace vk {

LineEvent AwaitDescriptor(int descriptor, std::chrono::microseconds limit, bool wake_on_bytes);

}  // namespace vk

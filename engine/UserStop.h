// A run the user stopped (closing the window, Ctrl-C): where it was, and the
// state that left the receiver in, for the log and the status line.
#pragma once

#include <string>

#include "engine/RunStatus.h"

namespace vk {

// "stopped by the user during block 0x9E800"; `where` names the block or
// line being written ("block 0x9E800"), empty when none was reached.
std::string StoppedText(RunPhase phase, const std::string& where);

// "The receiver waits in its loader with part of its flash written: it does
// not work until an update completes."
std::string ReceiverAfterStop(RunPhase phase);

}  // namespace vk

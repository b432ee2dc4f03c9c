// One exchange with the receiver in words, the same in the window's run log
// and the command line's: what was sent, at which speed, the bytes each way,
// the classified answer and how long it took.
#pragma once

#include <string>
#include <string_view>

#include "link/LinkEvents.h"
#include "link/ReplyCodes.h"

namespace vk {

// The receiver's two letters where a code stands for them ("PG"), else what
// the code means ("no complete reply").
std::string_view ReplyCodeName(ReplyCode code);

// How an exchange that the port failed under came to its end.
enum class PortEnd {
  kFailed,         // the port failed: unplugged, refused, vanished
  kStoppedByUser,  // the user stopped the run, which shut the port
};

// "program block 0x90000 at 57600 bit/s: out 1032, in 1036, result 5 (PG),
// 180.2 ms"; with the user's stop, a port failure reads "result -1
// (stopped by the user)".
std::string ExchangeText(const ExchangeRecord& exchange, PortEnd port_end = PortEnd::kFailed);

// A log line: "exchange: ..." for a first attempt, "retry 2: ..." for a
// repeated one.
std::string ExchangeLogLine(const ExchangeRecord& exchange, PortEnd port_end = PortEnd::kFailed);

}  // namespace vk

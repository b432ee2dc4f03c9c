// The receiver's two status layouts: plain ("OK" CR LF) and framed
// (CR LF "OK" CR LF). Each classifier reads the status at `offset` of a reply;
// a reply too short to hold the status there is unrecognised.
#pragma once

#include "link/ReplyCodes.h"
#include "link/SerialPort.h"

namespace vk {

ReplyCode ClassifyReply(const Bytes& reply, int offset);
ReplyCode ClassifyFramedReply(const Bytes& reply, int offset);

}  // namespace vk

// The receiver's text commands, each one timed exchange on the link: the
// identification the Start run makes at every speed, the link opening of
// each route, and the port-pin command of the service panel.
#pragma once

#include <string>

#include "link/LinkMode.h"
#include "link/RadioLink.h"
#include "link/ReplyCodes.h"

namespace vk {

// What the port-pin command asks of the pin, by the port option 0..3.
enum class PinRequest { kOutputLow = 0, kOutputHigh = 1, kInput = 2, kRead = 3 };

// kReplyOk, kReplyRegionError, kNoCompleteReply or kReplyUnrecognised.
ReplyCode IdentifyRadio(RadioLink& link);
// kReplyOk, kReplyCt or kReplyUnrecognised; the loader-only route has no
// command of its own and gets kReplyUnrecognised without a byte sent.
ReplyCode OpenLink(RadioLink& link, LinkMode mode);
// "QZ~P", the pin text, the request's digit, CR: the framed status code, or
// kReplyUnrecognised.
ReplyCode SendPortControl(RadioLink& link, const std::string& pin_text, PinRequest request);

}  // namespace vk

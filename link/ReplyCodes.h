// The 16-bit result codes of the reply classifiers, one value space for the
// plain and the framed status layout, plus the identification time-out and
// the two results the flash procedures add.
#pragma once

#include <cstdint>

namespace vk {

enum ReplyCode : std::int16_t {
  kProcedureError = -1,  // flash procedures: the port failed or a frame could not be built
  kReplyOk = 0,
  kReplyNg = 1,
  kReplyEd = 2,
  kReplyCt = 3,
  kReplyBe = 4,
  kReplyPg = 5,
  kReplyRa = 6,
  kReplyEe = 7,
  kReplyUnrecognised = 8,
  kPinOutputLow = 9,
  kPinOutputHigh = 10,
  kPinInputLow = 11,
  kPinInputHigh = 12,
  kReplyRegionError = 13,
  kNoCompleteReply = 14,  // IdentifyRadio only: the reply did not arrive whole in time
};

// Flash procedures: attempts used up, or an answer the procedure does not
// take. Shares its value with "NG", as the receiver's refusal usually is why.
inline constexpr ReplyCode kProcedureFailed = kReplyNg;

}  // namespace vk

// The receiver's two-character status replies. Both layouts end each status
// line with CR LF; a status with its line end out of place is unrecognised.
#include "link/ReplyClassifier.h"

#include <array>
#include <cstddef>

namespace vk {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

struct StatusEntry {
  char first;
  char second;
  ReplyCode code;
};

// Compared in this order; the first match decides.
constexpr std::array<StatusEntry, 8> kPlainStatuses = {{
    {'O', 'K', kReplyOk},
    {'N', 'G', kReplyNg},
    {'E', 'D', kReplyEd},
    {'C', 'T', kReplyCt},
    {'B', 'E', kReplyBe},
    {'P', 'G', kReplyPg},
    {'R', 'A', kReplyRa},
    {'E', 'E', kReplyEe},
}};

constexpr std::array<StatusEntry, 7> kFramedStatuses = {{
    {'O', 'K', kReplyOk},
    {'N', 'G', kReplyNg},
    {'R', 'E', kReplyRegionError},
    {'0', '0', kPinOutputLow},
    {'0', '1', kPinOutputHigh},
    {'0', '2', kPinInputLow},
    {'0', '3', kPinInputHigh},
}};

// A reply too short for its layout cannot hold the status; it is treated as
// unrecognised rather than read past its end.
bool Holds(const Bytes& reply, int offset, int length) {
  return offset >= 0 && static_cast<std::size_t>(offset) + length <= reply.size();
}

template <std::size_t N>
ReplyCode LookUp(const std::array<StatusEntry, N>& table, std::uint8_t first, std::uint8_t second) {
  for (const StatusEntry& entry : table) {
    if (first == entry.first && second == entry.second) return entry.code;
  }
  return kReplyUnrecognised;
}

}  // namespace

ReplyCode ClassifyReply(const Bytes& reply, int offset) {
  if (!Holds(reply, offset, 4)) return kReplyUnrecognised;
  const auto status = reply.begin() + offset;
  if (status[2] != kCr || status[3] != kLf) return kReplyUnrecognised;
  return LookUp(kPlainStatuses, status[0], status[1]);
}

ReplyCode ClassifyFramedReply(const Bytes& reply, int offset) {
  if (!Holds(reply, offset, 6)) return kReplyUnrecognised;
  const auto status = reply.begin() + offset;
  if (status[0] != kCr || status[1] != kLf || status[4] != kCr || status[5] != kLf) {
    return kReplyUnrecognised;
  }
  return LookUp(kFramedStatuses, status[2], status[3]);
}

}  // namespace vk

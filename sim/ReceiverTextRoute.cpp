// The text route opened by "QZ~E" (20-byte frames) or "FL" (the same frames
// behind "CL~"). Every frame is echoed; the answer fills the reply up to the
// length the tool waits for: a status line and padding, or for a line frame
// the frame itself, returned for the tool to compare.
#include <algorithm>

#include "sim/Receiver.h"

namespace vk::sim {
namespace {

constexpr std::size_t kFrameSize = 20;
constexpr std::uint8_t kPrefix[] = {'C', 'L', '~'};
constexpr std::uint8_t kPadding = ' ';

bool Starts(const Bytes& frame, std::initializer_list<std::uint8_t> head) {
  return std::equal(head.begin(), head.end(), frame.begin());
}

Bytes PaddedStatus(char first, char second) {
  Bytes reply = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), 0x0D, 0x0A};
  reply.resize(kFrameSize, kPadding);
  return reply;
}

}  // namespace

Bytes Receiver::HearFrameByte(std::uint8_t byte) {
  const bool prefixed = mode_ == Mode::kPrefixedTextRoute;
  const std::size_t prefix_size = prefixed ? sizeof kPrefix : 0;
  if (frame_.size() < prefix_size && byte != kPrefix[frame_.size()]) {
    frame_.clear();
    return {};
  }
  frame_.push_back(byte);
  if (frame_.size() < prefix_size + kFrameSize) return {};
  const Bytes frame(frame_.begin() + static_cast<long>(prefix_size), frame_.end());
  frame_.clear();
  return RunFrame(frame);
}

Bytes Receiver::RunFrame(const Bytes& frame) {
  if (Starts(frame, {0x01, 0x01, 0x0D, 0x0A})) {
    for (std::uint32_t block = 0x8FFFE; block <= 0xEFFFE; block += 0x10000) {
      flash_.EraseBlockNamed(block);
    }
    Log("erase frame");
    return PaddedStatus('O', 'K');
  }
  if (Starts(frame, {0x00, 0x00, 0x0D, 0x0A})) {
    mode_ = Mode::kCommands;
    Log("end frame: left the text route");
    return PaddedStatus('O', 'K');
  }
  if (Starts(frame, {'O', 'K', 0x0D, 0x0A})) {
    Log("line confirmed");
    return PaddedStatus('O', 'K');
  }
  if (Starts(frame, {'N', 'G', 0x0D, 0x0A})) {
    Log("line rejected by the tool");
    return PaddedStatus('O', 'K');
  }
  Log("line frame returned");
  return frame;
}

}  // namespace vk::sim

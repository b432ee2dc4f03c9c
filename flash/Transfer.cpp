// TransferPacket: one packet or frame out, its echo and answer back.
#include <limits>

#include "flash/FlashProgrammer.h"

namespace vk {
namespace {

// The loader's echo is read in two pieces: the first half of the packet,
// then the rest of the echo with the four-byte answer.
constexpr int kFirstPiece = static_cast<int>(kPacketHalf);
constexpr int kSecondPiece = kLoaderReplySize - kFirstPiece;

// A text-route reply is the frame's echo and a 20-byte answer.
constexpr int kFrameReplySize[] = {40, 43};

// A flood of noise must neither wrap the 16-bit count into a negative one nor
// pass for a reply: it is an error of the exchange.
std::int16_t CheckedCount(int count) {
  if (count > std::numeric_limits<std::int16_t>::max()) throw CountOverflow();
  return static_cast<std::int16_t>(count);
}

}  // namespace

std::int16_t FlashProgrammer::TransferPacket(std::int16_t mode) {
  if (mode == 2) return CheckedCount(TransferLoaderPacket());
  if (mode == 0 || mode == 1) return CheckedCount(TransferFrame(mode));
  return 0;
}

int FlashProgrammer::TransferLoaderPacket() {
  link_.ApplyLinkSpeed(SpeedSet::kThreeSpeeds);
  DiscardWaiting();
  Bytes reply;
  int count = 0;
  const std::span<const std::uint8_t> packet(packet_buffer_);
  Write(packet.first(kPacketHalf));
  // One arming bounds both halves together.
  link_.Timer().Arm();
  CollectPieces(reply, count, kFirstPiece, kFirstPiece);
  Write(packet.subspan(kPacketHalf));  // also after a time-out of the first half
  CollectPieces(reply, count, kLoaderReplySize, kSecondPiece);
  if (count >= kLoaderReplySize) link_.Timer().Disarm();
  link_.SetReplyBuffer(std::move(reply));
  return count;
}

// Reads only when a whole piece waits, so each half is taken in one read.
void FlashProgrammer::CollectPieces(Bytes& reply, int& count, int until, int piece) {
  while (count < until && link_.Timer().IsArmed()) {
    link_.Events().ProcessPendingEvents();
    RequireOpenPort();
    if (link_.Port().BytesWaiting() < piece) continue;
    const Bytes read = link_.Port().ReadAll();
    count += static_cast<int>(read.size());
    reply.insert(reply.end(), read.begin(), read.end());
  }
}

// The text route collects its reply the way the loader does: one arming,
// then everything that waits once the awaited count is there or the tick came.
int FlashProgrammer::TransferFrame(std::int16_t mode) {
  link_.ApplyLinkSpeed(SpeedSet::kTwoSpeeds);
  DiscardWaiting();
  if (mode == 0) {
    Write(text_frame_);
  } else {
    Write(MakePrefixedFrame(text_frame_));
  }
  if (!link_.AwaitReply(kFrameReplySize[mode])) throw PortFailure();
  link_.ReadReply();
  return static_cast<int>(link_.ReplyBuffer().size());
}

// Bytes left by an earlier, timed-out attempt would otherwise sit in front
// of this reply and shift its answer off the offset where it is read.
void FlashProgrammer::DiscardWaiting() {
  RequireOpenPort();
  if (link_.Port().BytesWaiting() > 0) link_.Port().ReadAll();
}

// A reply that came short may still be on its way: the rest of the echo, a
// late answer. Sent again at once, the next packet's reply would queue behind
// it and be misread, attempt after attempt. So wait one interval and drop
// whatever arrives before trying again. A receiver that has sent nothing at
// all (it echoes every byte as it hears it) has nothing on its way either, so
// a silent line is tried again at once.
void FlashProgrammer::SettleLine() {
  if (link_.ReplyBuffer().empty() && link_.Port().BytesWaiting() == 0) return;
  link_.Timer().Arm();
  while (link_.Timer().IsArmed()) {
    link_.Events().ProcessPendingEvents();
    RequireOpenPort();
  }
  DiscardWaiting();
}

void FlashProgrammer::Write(std::span<const std::uint8_t> bytes) {
  if (!link_.Port().Write(bytes)) throw PortFailure();
}

void FlashProgrammer::RequireOpenPort() {
  if (!link_.Port().IsOpen()) throw PortFailure();
}

}  // namespace vk

// One packet or frame out, its echo and answer back.
#include "flash/Transfer.h"

#include <algorithm>

namespace vk {
namespace {

// The loader's echo is read in two pieces: the first half of the packet,
// then the rest of the echo with the four-byte answer.
constexpr int kFirstPiece = static_cast<int>(kPacketHalf);
constexpr int kSecondPiece = kLoaderReplySize - kFirstPiece;

}  // namespace

int Transfer::LoaderPacket(const PacketBuffer& packet) {
  link_.ApplyLinkSpeed(SpeedSet::kThreeSpeeds);
  DiscardWaiting();
  Bytes reply;
  const std::span<const std::uint8_t> bytes(packet);
  Write(bytes.first(kPacketHalf));
  // One arming bounds both halves together.
  link_.Timer().Arm();
  CollectPiece(reply, kFirstPiece);
  Write(bytes.subspan(kPacketHalf));  // also after a time-out of the first half
  if (static_cast<int>(reply.size()) < kLoaderReplySize) CollectPiece(reply, kSecondPiece);
  const int count = static_cast<int>(reply.size());
  if (count >= kLoaderReplySize) link_.Timer().Disarm();
  echo_matched_ =
      reply.size() >= packet.size() && std::equal(packet.begin(), packet.end(), reply.begin());
  link_.SetReplyBuffer(std::move(reply));
  return count;
}

// Reads only when a whole piece waits, so each half is taken in one read.
void Transfer::CollectPiece(Bytes& reply, int piece) {
  const WaitEnd end = link_.WaitForBytes(piece);
  if (end == WaitEnd::kPortFailed) throw PortFailure();
  if (end != WaitEnd::kReached) return;
  const Bytes read = link_.TakeWaiting();
  reply.insert(reply.end(), read.begin(), read.end());
}

// The text route collects its reply the way the loader does: one arming,
// then everything that waits once the awaited count is there or the tick came.
int Transfer::Frame(std::span<const std::uint8_t> frame, int reply_size) {
  echo_matched_ = true;
  link_.ApplyLinkSpeed(SpeedSet::kTwoSpeeds);
  DiscardWaiting();
  Write(frame);
  if (link_.AwaitReply(reply_size) == WaitEnd::kPortFailed) throw PortFailure();
  link_.ReadReply();
  return static_cast<int>(link_.ReplyBuffer().size());
}

// Bytes left by an earlier, timed-out attempt would otherwise sit in front
// of this reply and shift its answer off the offset where it is read.
void Transfer::DiscardWaiting() {
  RequireOpenPort();
  if (link_.Port().BytesWaiting() > 0) link_.TakeWaiting();
}

// A reply that was short, late or garbled may still be on its way: the rest
// of the echo, a late answer, a stray byte. Sent again at once, the next
// packet's reply would queue behind it and be misread, attempt after attempt.
// So the line must fall quiet first, and what arrived meanwhile is dropped. A
// receiver that has sent nothing at all (it echoes every byte as it hears it)
// has nothing on its way either, so a silent line is tried again at once.
void Transfer::BeforeResend() {
  RequireOpenPort();
  if (link_.ReplyBuffer().empty() && link_.Port().BytesWaiting() == 0) return;
  if (!link_.Resynchronise()) throw PortFailure();
}

void Transfer::Write(std::span<const std::uint8_t> bytes) {
  if (!link_.Port().Write(bytes)) throw PortFailure();
  bytes_out_ += static_cast<int>(bytes.size());
}

void Transfer::RequireOpenPort() {
  if (!link_.Port().IsOpen()) throw PortFailure();
}

}  // namespace vk

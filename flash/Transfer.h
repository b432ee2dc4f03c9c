// TransferPacket's exchanges: a loader packet out in two pieces with its echo
// and answer back, or a text-route frame out with its reply; and clearing
// the line before a resend. Expects an open port; a port that fails
// under it raises PortFailure.
#pragma once

#include <span>
#include <stdexcept>

#include "flash/LoaderPacket.h"
#include "link/RadioLink.h"

namespace vk {

// Raised when the port fails under a transfer (refused write, port closed
// itself); the procedures turn it into kProcedureError.
struct PortFailure : std::runtime_error {
  PortFailure() : std::runtime_error("serial port failure") {}
};

class Transfer {
 public:
  explicit Transfer(RadioLink& link) : link_(link) {}

  // Both pieces within one arming of the timer; the count of reply bytes
  // collected into the reply buffer.
  int LoaderPacket(const PacketBuffer& packet);
  // The frame, then its echo and answer (`reply_size` bytes) within one
  // arming; the count of reply bytes collected.
  int Frame(std::span<const std::uint8_t> frame, int reply_size);
  // Before a resend: when the last attempt heard anything, let whatever is
  // still on its way arrive and drop it.
  void BeforeResend();

  // The bytes the port took since StartCounting(): what really left, also
  // when the port failed half-way through a packet.
  void StartCounting() { bytes_out_ = 0; }
  int BytesOut() const { return bytes_out_; }
  // Whether the last loader packet came back as it was sent: the receiver
  // echoes every byte as it hears it, so an echo that differs means it heard
  // another packet, whatever its answer says. True after a text frame, whose
  // echo the text route compares itself.
  bool EchoMatched() const { return echo_matched_; }

 private:
  void CollectPiece(Bytes& reply, int piece);
  void DiscardWaiting();
  void Write(std::span<const std::uint8_t> bytes);
  void RequireOpenPort();

  RadioLink& link_;
  int bytes_out_ = 0;
  bool echo_matched_ = true;
};

}  // namespace vk

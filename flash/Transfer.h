// TransferPacket's exchanges: a loader packet out in two pieces with its echo
// and answer back, or a text-route frame out with its reply; and settling a
// line whose last reply came short. Expects an open port; a port that fails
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
  // After a short reply: wait one interval and drop whatever arrived.
  void SettleLine();

  // The bytes the port took since StartCounting(): what really left, also
  // when the port failed half-way through a packet.
  void StartCounting() { bytes_out_ = 0; }
  int BytesOut() const { return bytes_out_; }

 private:
  void CollectPiece(Bytes& reply, int piece);
  void DiscardWaiting();
  void Write(std::span<const std::uint8_t> bytes);
  void RequireOpenPort();

  RadioLink& link_;
  int bytes_out_ = 0;
};

}  // namespace vk

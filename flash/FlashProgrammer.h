// The procedures that change the receiver's flash: the loader route (erase,
// program, finish with 1032-byte packets) and the text-command route (control
// frames and image lines). Owns the packet buffer and the text frames.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "flash/LoaderPacket.h"
#include "flash/TextFrame.h"
#include "flash/Transfer.h"
#include "image/MemoryImage.h"
#include "link/LinkMode.h"
#include "link/RadioLink.h"
#include "link/ReplyCodes.h"

namespace vk {

// The service code that extends erasing and programming to the top block.
inline constexpr char kServiceCode[] = "KESTREL";

// What TransferPacket sends.
enum class Outbound : std::int16_t {
  kTextFrame = 0,      // the 20-byte text frame
  kPrefixedFrame = 1,  // "CL~" and the text frame
  kLoaderPacket = 2,   // the 1032-byte packet buffer, in two pieces
};

// TransferPacket raises this when more reply bytes came than its 16-bit count
// holds; the procedures end with kProcedureError rather than judge a
// truncated count.
struct CountOverflow : std::overflow_error {
  CountOverflow() : std::overflow_error("reply count above 32767") {}
};

class FlashProgrammer {
 public:
  FlashProgrammer(RadioLink& link, const MemoryImage& image);

  // The text entered as service code; compared with kServiceCode whenever a
  // procedure needs to know. Empty until set.
  void SetServiceCode(std::string code) { service_code_ = std::move(code); }

  // Success: BootErase kReplyBe, BootProgram kReplyOk, BootFinish kReplyEd.
  // kProcedureError on a port failure, kProcedureFailed (or another code)
  // otherwise. Each procedure applies its speed, opens the port if closed
  // and closes it again.
  ReplyCode BootErase();
  ReplyCode BootProgram();
  ReplyCode BootFinish();
  // "ERASE" or "END" (exact text) on a text route: kReplyOk, kReplyEd or
  // kReplyBe as answered; kProcedureFailed for another command or route.
  ReplyCode SendControlCommand(const std::string& command, LinkMode route);
  ReplyCode WriteImageLines(LinkMode route);

  // Sends the packet buffer or a text frame and returns the count of reply
  // bytes collected into the reply buffer; 0 for any other value. Expects an
  // open port; throws PortFailure or CountOverflow.
  std::int16_t TransferPacket(Outbound outbound);

  PacketBuffer& Packet() { return packet_buffer_; }
  TextFrame& Frame() { return text_frame_; }

 private:
  template <typename Steps>
  ReplyCode InPortFrame(SpeedSet speeds, Steps steps);
  bool ServiceCodeEntered() const { return service_code_ == kServiceCode; }
  int CountDataBlocks(int last_line) const;
  bool BlockUsed(int first_line) const;
  bool ProgramBlock(int first_line);
  ReplyCode WriteLine(int line, LinkMode route);

  RadioLink& link_;
  const MemoryImage& image_;
  Transfer transfer_;
  std::string service_code_;
  PacketBuffer packet_buffer_{};
  TextFrame text_frame_{};
};

}  // namespace vk

// The procedures that change the receiver's flash: the loader route (erase,
// program, finish with 1032-byte packets) and the text-command route (control
// frames and image lines). Owns the packet buffer and the text frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "flash/LoaderPacket.h"
#include "flash/TextFrame.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"

namespace vk {

inline constexpr std::chrono::milliseconds kEraseInterval{10000};
inline constexpr std::chrono::milliseconds kProgramInterval{1500};

// The service code that extends erasing and programming to the top block.
inline constexpr char kServiceCode[] = "KESTREL";

// TransferPacket raises this when the port fails under it (refused write,
// port closed itself); the procedures turn it into their result -1.
struct PortFailure : std::runtime_error {
  PortFailure() : std::runtime_error("serial port failure") {}
};

// TransferPacket raises this when more reply bytes came than its 16-bit count
// holds; the procedures end with -1 rather than judge a truncated count.
struct CountOverflow : std::overflow_error {
  CountOverflow() : std::overflow_error("reply count above 32767") {}
};

class FlashProgrammer {
 public:
  FlashProgrammer(RadioLink& link, const MemoryImage& image);

  // Results are 16-bit codes: BootErase 4 / BootProgram 0 / BootFinish 2 on
  // success, -1 on a port failure, 1 (or another code) otherwise. Each
  // procedure applies its speed, opens the port if closed and closes it again.
  std::int16_t BootErase();
  std::int16_t BootProgram();
  std::int16_t BootFinish();
  std::int16_t SendControlCommand(const std::string& command, std::int16_t mode,
                                  std::int16_t unused);
  std::int16_t WriteImageLines(std::int16_t mode);

  // Mode 0 sends the text frame, 1 the prefixed frame, 2 the packet buffer;
  // returns the count of reply bytes collected into the reply buffer, 0 for
  // another mode. Expects an open port; throws PortFailure or CountOverflow.
  std::int16_t TransferPacket(std::int16_t mode);

  PacketBuffer& Packet() { return packet_buffer_; }
  TextFrame& Frame() { return text_frame_; }

 private:
  template <typename Steps>
  std::int16_t InPortFrame(SpeedSet speeds, Steps steps);
  bool ServiceCodeEntered() const;
  void ShowProgress(int line, bool move_bar);
  bool BlockUsed(int first_line) const;
  bool ProgramBlock(int first_line);
  std::int16_t WriteLine(int line, std::int16_t mode);
  int TransferLoaderPacket();
  int TransferFrame(std::int16_t mode);
  void CollectPieces(Bytes& reply, int& count, int until, int piece);
  void DiscardWaiting();
  void SettleLine();
  void Write(std::span<const std::uint8_t> bytes);
  void RequireOpenPort();

  RadioLink& link_;
  const MemoryImage& image_;
  PacketBuffer packet_buffer_{};
  TextFrame text_frame_{};
};

}  // namespace vk

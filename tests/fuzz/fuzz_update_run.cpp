// The whole update run against a receiver whose every byte comes from the
// fuzz input (ScriptedReceiverPort.h describes the script). The run must end
// without a crash and within a bounded number of port calls and virtual time
// (the port aborts otherwise), and it may say "Completed." only when the
// receiver really took the erase packet, every block of the image and the
// finish packet: each one's full echo, then an answer that accepts it.
//
// The first input byte picks the run: bits 0-2 (mod 5) Start or one of the
// four link modes of RunUpdate, bit 7 the service code. The script follows.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "ScriptedReceiverPort.h"
#include "engine/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "flash/LoaderPacket.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"
#include "link/ReplyTimer.h"

namespace {

using vk::Bytes;
using vk::MemoryImage;
using vk::PacketBuffer;

// Three blocks, two of them adjacent, so that a run completes in a few steps.
constexpr std::array kImageLines = {0x8000, 0x8040, 0x8041, 0xA000};
constexpr std::uint8_t kEntryMask = 0x07;
constexpr int kEntries = 5;  // Start, then RunUpdate with link mode 0..3
constexpr std::uint8_t kServiceCodeBit = 0x80;

// The answers that accept each loader packet, as the receiver sends them.
constexpr std::array<std::string_view, 2> kEraseAccepted = {"BE\r\n", "OK\r\n"};
constexpr std::array<std::string_view, 2> kBlockAccepted = {"PG\r\n", "OK\r\n"};
constexpr std::array<std::string_view, 2> kFinishAccepted = {"ED\r\n", "OK\r\n"};

const MemoryImage& SmallImage() {
  static const MemoryImage image = [] {
    MemoryImage filled;
    for (const int line : kImageLines) {
      for (int column = 0; column < MemoryImage::kLineSize; ++column) {
        filled.Store(line, column, static_cast<std::uint8_t>(line + column));
      }
    }
    return filled;
  }();
  return image;
}

bool Contains(const Bytes& stream, std::span<const std::uint8_t> part) {
  return std::search(stream.begin(), stream.end(), part.begin(), part.end()) != stream.end();
}

// The tool sent `packet`, and the receiver sent back its whole echo followed
// at once by one of the `accepted` answers.
bool ReceiverTook(const vk::fuzz::ScriptedReceiverPort& port, const PacketBuffer& packet,
                  std::span<const std::string_view> accepted) {
  if (!Contains(port.Written(), packet)) return false;
  return std::ranges::any_of(accepted, [&](std::string_view answer) {
    Bytes reply(packet.begin(), packet.end());
    reply.insert(reply.end(), answer.begin(), answer.end());
    return Contains(port.Delivered(), reply);
  });
}

[[noreturn]] void FalseCompletion(const char* what) {
  std::fprintf(stderr, "\"Completed.\" although the receiver did not take %s\n", what);
  std::abort();
}

void CheckCompletion(const vk::fuzz::ScriptedReceiverPort& port, bool service_code) {
  const MemoryImage& image = SmallImage();
  PacketBuffer packet{};
  vk::FillErasePacket(packet, service_code);
  if (!ReceiverTook(port, packet, kEraseAccepted)) FalseCompletion("the erase packet");
  for (const int line : kImageLines) {
    const int first_line = line - (line - MemoryImage::kFirstLine) % vk::kProgramBlockLines;
    vk::FillProgramPacket(packet, image, first_line);
    if (!ReceiverTook(port, packet, kBlockAccepted)) FalseCompletion("every block");
  }
  vk::FillEndPacket(packet);
  if (!ReceiverTook(port, packet, kFinishAccepted)) FalseCompletion("the finish packet");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vk::fuzz::ScriptReader script({data, size});
  const std::uint8_t choice = script.Byte();
  const bool service_code = (choice & kServiceCodeBit) != 0;
  const int entry = (choice & kEntryMask) % kEntries;

  vk::fuzz::ScriptedReceiverPort port(script);
  vk::ReplyTimer timer(port);
  vk::RadioLink link(port, timer);
  vk::FlashProgrammer flash(link, SmallImage());
  if (service_code) flash.SetServiceCode(vk::kServiceCode);
  vk::UpdateEvents events;
  vk::UpdateRun run(link, flash, events);

  const vk::Outcome outcome =
      entry == 0 ? run.StartSequence() : run.RunUpdate(static_cast<vk::LinkMode>(entry - 1));
  if (outcome == vk::Outcome::kCompleted) CheckCompletion(port, service_code);
  return 0;
}

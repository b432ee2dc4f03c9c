// A byte-level model of the VK-N52 receiver: it echoes every byte it hears,
// interprets the text commands, and in its flash loader checks, erases,
// programs and answers the 1032-byte packets. It knows nothing of time or of
// hosts: a host feeds it bytes and sends its answers at the line speed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vk::sim {

using Bytes = std::vector<std::uint8_t>;

// What the receiver sends back after hearing one byte: the echo first, then
// any answer. `delay` is extra time before the first byte goes out.
struct Answer {
  Bytes bytes;
  std::chrono::microseconds delay{0};
};

// (FaultPlan, ReceiverOptions and the Receiver class are defined here by the
//  link/flash work; hosts use: Hear(byte, line_speed), Unplugged(), InLoader(),
//  FlashByte(address), Log().)

}  // namespace vk::sim

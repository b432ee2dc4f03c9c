// The in-process receiver with everything the link and flash code need:
// the host (port, timer, pump on a virtual clock), a plain window view, the
// radio link and the flash programmer over one memory image.
#pragma once

#include "flash/FlashProgrammer.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"
#include "sim/InProcessHost.h"
#include "tests/support/PlainWindowView.h"

namespace vk::test {

struct SimulatedRig {
  explicit SimulatedRig(sim::ReceiverOptions options = {}, int receiver_port = 1)
      : host(std::move(options), receiver_port) {}

  // Speed option index of a line speed: 9600 -> 0, 38400 -> 1, 57600 -> 2.
  static int OptionOf(int line_speed);

  sim::InProcessHost host;
  PlainWindowView view;
  MemoryImage image;
  RadioLink link{host.Port(), host.Timer(), host.Events(), view};
  FlashProgrammer flash{link, image};
};

}  // namespace vk::test

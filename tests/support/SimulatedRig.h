// The in-process receiver with everything the link and flash code need:
// the host (port, timer, pump on a virtual clock), the radio link and the
// flash programmer over one memory image, and a watcher that records what
// they report.
#pragma once

#include "flash/FlashProgrammer.h"
#include "image/MemoryImage.h"
#include "link/RadioLink.h"
#include "sim/InProcessHost.h"
#include "tests/support/RecordedEvents.h"

namespace vk::test {

struct SimulatedRig {
  explicit SimulatedRig(sim::ReceiverOptions options = {}, int receiver_port = 1)
      : host(std::move(options), receiver_port) {
    link.Watch(events);
  }

  // Selects the speed the procedures apply, as the speed option would.
  void SelectSpeed(int bits_per_second) { link.SetSpeed(*LineSpeedOf(bits_per_second)); }
  // Marks port COMn, as the port menu would.
  void SelectPort(int number) { link.SetPort(MenuPortName(number)); }

  sim::InProcessHost host;
  RecordedEvents events;
  MemoryImage image;
  RadioLink link{host.Port(), host.Timer()};
  FlashProgrammer flash{link, image};
};

}  // namespace vk::test

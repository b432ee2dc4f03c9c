// A build without the receiver's firmware carries a test image made for the
// simulated receiver. Before a step erases or writes it on a port that leads
// to anything but the simulated receiver, the user confirms. One rule for
// every front end: the window asks its question, the command line asks on
// its terminal or takes --yes.
#pragma once

#include <optional>
#include <string>

namespace vk {

// What a step does to the receiver's flash.
enum class FlashEffect {
  kNone,    // reads or talks only: identification, connect, finish, "GO"
  kErases,  // an erase step
  kWrites,  // a write step, into cells erased before
  kUpdates  // a whole update: erases, then writes
};

inline bool ChangesFlash(FlashEffect effect) { return effect != FlashEffect::kNone; }
inline bool ErasesFlash(FlashEffect effect) {
  return effect == FlashEffect::kErases || effect == FlashEffect::kUpdates;
}

struct TestImageTarget {
  FlashEffect effect = FlashEffect::kNone;
  // A file was loaded (or named with --image) in place of the carried image.
  bool image_from_file = false;
  // What the port opens now; nullopt: nothing, so nothing will be sent.
  std::optional<std::string> device;
  // The device is the simulated receiver's pseudo-terminal.
  bool simulated_receiver = false;
};

// True when the step would erase or write this build's test image on a
// device that is not the simulated receiver: ask StandInQuestion() first.
bool AsksBeforeTestImage(const TestImageTarget& target);

}  // namespace vk

// The second paragraph of a run's failure box: why it failed and what to try,
// from what the run met on its way. The specified box text stays first; this
// only explains it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/PortFault.h"

namespace vk {

// What a run met, gathered from its events while it ran.
struct RunFacts {
  std::string port;    // "COM1", the port of the whole run
  std::string device;  // the device it leads to; empty when none or unknown
  // The first fault of the port in this run: it could not be opened, or it
  // failed while open.
  std::optional<PortFault> fault;
  std::vector<int> identify_speeds;  // bit/s, in the order tried
  std::vector<int> loader_speeds;    // bit/s of the loader-only attempts
  int last_speed = 0;                // bit/s of the last exchange; 0 before any
  bool receiver_answered = false;    // any complete reply at all
  // What the last identification heard behind its echo when it was not a
  // VK-N52's answer (garbled bytes, another device's answer); empty when it
  // heard nothing or a VK-N52 answered.
  std::string identification_heard;
  int identification_speed = 0;  // bit/s of that identification
  // The loader accepted every block of the image (the finish came next).
  bool every_block_accepted = false;
};

// Where a cause sends the user, in the words of the front end that shows it:
// the window's Start button and port menu, or a command line's commands.
struct FrontEndWords {
  std::string_view start = "press Start";        // also "... again"
  std::string_view port_list = "the port menu";  // "... shows where each port leads"
};

// The cause of a failed run: the port's fault in plain words; a receiver that
// never answered (where and at which speeds it was asked, what to check);
// what came back to identification when it was no VK-N52's answer; or the
// finish failing after every block was accepted. Empty when the facts
// explain nothing more than the box already says.
std::string FailureCause(const RunFacts& facts, const FrontEndWords& words = {});

}  // namespace vk

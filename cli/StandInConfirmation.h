// The carried image of this build is a test image for the simulated
// receiver. Before it goes to a real port the user confirms it: on a
// terminal by answering the question, in a script with --yes. Which ports
// ask is the engine's rule, the window's too: simulated receivers
// (pseudo-terminals) and image files never do.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/PortArgument.h"

namespace vk::cli {

// The window's question before it writes the test image to a real port.
std::string StandInQuestionText();

// The names of the ports among `ports` where an update asks first; an
// update with an --image file (`image_from_file`) asks on none.
std::vector<std::string> PortsThatAsk(const std::vector<PortChoice>& ports, bool image_from_file);

// True when writing may go ahead: `confirmed` (--yes), or "y"/"yes" typed
// on `answers` when it is a terminal. The question goes to `questions`.
bool ConfirmStandIn(const std::vector<std::string>& real_ports, bool confirmed, std::FILE* answers,
                    std::FILE* questions);

}  // namespace vk::cli

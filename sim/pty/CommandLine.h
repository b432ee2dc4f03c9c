// The command line of vk-n52-receiver: which port it answers on, how the
// receiver model starts, its fault plan, and where its flash goes at exit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/Receiver.h"
#include "sim/pty/LinePacer.h"

namespace vk::sim {

struct ProgramOptions {
  int port = 1;
  ReceiverOptions receiver;
  Delivery delivery = Delivery::kBursts;  // at the line speed the tool set
  // At exit, print how long the tool took to answer, measured here: from the
  // last byte sent to the next byte heard.
  bool report_gaps = false;
  std::optional<std::filesystem::path> flash_out;
};

struct HelpRequested {};

// The options, a request for the help text, or the reason they are wrong.
using ParseResult = std::variant<ProgramOptions, HelpRequested, std::string>;

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace vk::sim

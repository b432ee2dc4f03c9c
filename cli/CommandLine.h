// The command line of vk-n52: a command (update, ports, check) and its
// options, read with CLI11. --help and --version work on the program and on
// each command. Every --port is checked here, before anything else happens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/PortArgument.h"
#include "link/LinkSettings.h"

namespace vk::cli {

struct UpdateCommand {
  std::vector<PortChoice> ports;
  std::optional<std::string> image;
  std::string service_code;
  bool loader_only = false;
  LineSpeed loader_speed = LinkSettings{}.speed;
  std::optional<std::string> json;  // a file, or "-" for standard output
  std::optional<std::string> log;
  bool day_log = true;         // not --no-log
  bool confirmed = false;      // --yes
  bool allow_partial = false;  // writes an image that leaves blocks of the firmware empty
};

struct PortsCommand {};

struct CheckRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct CheckCommand {
  std::string file;
  CheckRange range;
};

// Help, version or a usage error: the text to print, where and the status.
struct PrintAndExit {
  std::string text;
  ExitStatus status = ExitStatus::kSuccess;
  bool on_standard_error = false;
};

using Command = std::variant<UpdateCommand, PortsCommand, CheckCommand, PrintAndExit>;

// `arguments` without the program name.
Command ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vk::cli

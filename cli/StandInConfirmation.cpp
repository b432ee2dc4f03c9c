/*
 * Decides which chosen ports must confirm the test image, and asks for that confirmation.
 * PortsThatAsk resolves each port's device and gives the engine's rule a target that marks
 * pseudo-terminals as simulated receivers. ConfirmStandIn passes when no port asks or --yes was
 * given, refuses when answers do not come from a terminal, and otherwise reads one line.
 */
#include "cli/StandInConfirmation.h"

#include <unistd.h>

#include <cctype>
#include <optional>

#include "engine/ImageMessages.h"
#include "engine/TestImageRule.h"
#include "link/LinkSettings.h"
#include "port/PortNames.h"
#include "port/PseudoTerminal.h"

namespace vk::cli {
namespace {

std::optional<std::string> DeviceOf(const PortChoice& port) {
  const std::optional<int> number = MenuPortNumber(port.open_as);
  // A menu name maps through DeviceForPort and may have no device; any other name is taken as the
  // device path itself.
  return number ? DeviceForPort(*number) : std::optional<std::string>(port.open_as);
}

}  // namespace

std::string StandInQuestionText() { return StandInQuestion().text; }

std::vector<std::string> PortsThatAsk(const std::vector<PortChoice>& ports, bool image_from_file) {
  std::vector<std::string> asking;
  for (const PortChoice& port : ports) {
    const std::optional<std::string> device = DeviceOf(port);
    const TestImageTarget target{.effect = FlashEffect::kUpdates,
                                 .image_from_file = image_from_file,
                                 .device = device,
                                 .simulated_receiver = device && IsPseudoTerminal(*device)};
    if (AsksBeforeTestImage(target)) asking.push_back(port.name);
  }
  return asking;
}

bool ConfirmStandIn(const std::vector<std::string>& real_ports, bool confirmed, std::FILE* answers,
                    std::FILE* questions) {
  if (real_ports.empty() || confirmed) return true;
  // Without a terminal no question is asked, so a script without --yes never writes to a real
  // port.
  if (!::isatty(::fileno(answers))) return false;
  std::string names;
  for (const std::string& port : real_ports) names += (names.empty() ? "" : ", ") + port;
  std::fprintf(questions, "%s (%s) [y/N] ", StandInQuestionText().c_str(), names.c_str());
  std::fflush(questions);
  char answer[16] = {};
  // End of input counts as no. Only the first character is checked, so "y", "yes" and "Yep" all
  // accept, and an empty line refuses.
  if (std::fgets(answer, sizeof answer, answers) == nullptr) return false;
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[0])));
  return first == 'y';
}

}  // namespace vk::cli

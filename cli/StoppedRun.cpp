/*
 * Builds the two texts shown after a stopped run: a command that carries on from there, and a
 * sentence on where the run stopped and what the receiver holds. NextCommand adds --loader-only
 * from progress.in_loader and carries over the port, image, service code and --allow-partial.
 * StoppedCause joins the phase, the receiver's state and that command into one line.
 */
#include "cli/StoppedRun.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "link/LinkSettings.h"

namespace vk::cli {
namespace {

constexpr char kProgram[] = "vk-n52 update";

// A word as a POSIX shell reads it back: quoted when it holds anything else
// than letters, digits and a few harmless marks.
std::string ShellWord(const std::string& word) {
  // An empty word is never plain, so it comes out as '' and the shell still sees it as an
  // argument.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("_./:=+-,@%").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  // Each single quote closes the quoted run, adds an escaped quote and opens a new run: it's
  // becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Neither kWaiting nor kEnded has an exchange in progress, so no phase name is given for them.
std::string WhereItStopped(PortPhase phase) {
  if (phase == PortPhase::kWaiting || phase == PortPhase::kEnded)
    return "Stopped before anything was sent.";
  return "Stopped while " + std::string(PhaseName(phase)) + ".";
}

std::string WhatTheLoaderHolds(const RunProgress& progress) {
  if (!progress.erase_sent) return ", nothing erased yet,";
  if (progress.blocks_written == 0) return " with its flash erased,";
  // With 3 of 10 blocks written this gives " with its flash erased and 3 of 10 blocks written,";
  // blocks_written equal to blocks falls through to the "all ... but not finished" text.
  if (progress.blocks_written < progress.blocks)
    return " with its flash erased and " + std::to_string(progress.blocks_written) + " of " +
           std::to_string(progress.blocks) + " blocks written,";
  return " with all " + std::to_string(progress.blocks) + " blocks written but not finished,";
}

std::string ReceiverState(const RunProgress& progress) {
  if (!progress.in_loader) return "Nothing was erased or written: the receiver is as it was.";
  return "The receiver waits in its flash loader" + WhatTheLoaderHolds(progress) +
         " and does not work until an update completes.";
}

}  // namespace

std::string NextCommand(const std::string& port, const RunOptions& options,
                        const RunProgress& progress) {
  std::string command = kProgram;
  if (progress.in_loader) command += " --loader-only";
  command += " --port " + ShellWord(port);
  // --loader-only starts at the window's start-up speed unless told.
  if (progress.in_loader && progress.loader_speed && *progress.loader_speed != LinkSettings{}.speed)
    command += " --speed " + std::to_string(BitsPerSecond(*progress.loader_speed));
  if (options.image) command += " --image " + ShellWord(*options.image);
  if (!options.service_code.empty())
    command += " --service-code " + ShellWord(options.service_code);
  if (options.allow_partial) command += " --allow-partial";
  return command;
}

std::string StoppedCause(const RunProgress& progress, const std::string& next_command) {
  return WhereItStopped(progress.phase) + " " + ReceiverState(progress) + " Next: " + next_command;
}

}  // namespace vk::cli

/*
 * Looks up each outcome's boxes and success flag in one fixed table, so both front ends take their
 * texts from a single place.
 */
#include "engine/Outcome.h"

#include <algorithm>
#include <array>

namespace vk {
namespace {

// count says how many of the texts are used; the unused slots are empty views.
struct OutcomeMessages {
  Outcome outcome;
  bool success;
  std::array<std::string_view, 2> texts;
  int count;
};

// clang-format off
constexpr std::array<OutcomeMessages, 13> kOutcomeMessages = {{
    {Outcome::kCompleted,             true,  {"Completed."}, 1},
    {Outcome::kTextRouteCompleted,    true,  {"FLASH Memory writing completed."}, 1},
    {Outcome::kConnectFailed,         false, {"Connect failed."}, 1},
    {Outcome::kEraseFailed,           false, {"Erase failed."}, 1},
    {Outcome::kWriteFailed,           false, {"Write failed."}, 1},
    {Outcome::kDisconnectFailed,      false, {"Disconnect failed."}, 1},
    {Outcome::kLoaderStepFailed,      false, {}, 0},
    {Outcome::kNotRun,                false, {}, 0},
    {Outcome::kSwitchRefused,         false, {"Connect failed.", "Error-00"}, 2},
    {Outcome::kUpdateFailed,          false, {"Error-00"}, 1},
    {Outcome::kRegionError,           false, {"Region error"}, 1},
    {Outcome::kNoLoaderAnswered,      false, {"Error-01"}, 1},
    {Outcome::kIdentificationFailed,  false, {"Error-02"}, 1},
}};
// clang-format on

const OutcomeMessages& EntryOf(Outcome outcome) {
  // Every Outcome value has a row in the table, so the search finds one; a new enumerator needs
  // its row here before it is used.
  return *std::ranges::find(kOutcomeMessages, outcome, &OutcomeMessages::outcome);
}

}  // namespace

std::span<const std::string_view> MessagesOf(Outcome outcome) {
  const OutcomeMessages& entry = EntryOf(outcome);
  // first(count) keeps only the used texts: kSwitchRefused yields two boxes, kNotRun yields none.
  return std::span(entry.texts).first(static_cast<std::size_t>(entry.count));
}

bool IsSuccess(Outcome outcome) { return EntryOf(outcome).success; }

}  // namespace vk

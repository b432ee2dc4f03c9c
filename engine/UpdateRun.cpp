#include "engine/UpdateRun.h"

#include <array>

#include "link/TextCommands.h"

namespace vk {
namespace {

// The speed search tries 9600, 38400, 57600 in this order.
constexpr std::array kSearchSpeeds = {LineSpeed::k9600, LineSpeed::k38400, LineSpeed::k57600};
// A receiver that no longer answers identification may wait in its loader;
// it is tried at 9600 and then at 57600, never at 38400.
constexpr std::array kLoaderOnlySpeeds = {LineSpeed::k9600, LineSpeed::k57600};

}  // namespace

UpdateRun::UpdateRun(RadioLink& link, FlashProgrammer& flash, UpdateEvents& events)
    : link_(link), flash_(flash), events_(events) {
  link_.Watch(events_);
}

Outcome UpdateRun::StartSequence() {
  const Outcome outcome = ActOnIdentification(SearchSpeed());
  events_.Finished(outcome);
  return outcome;
}

// Any answer other than silence ends the search at the speed that got it.
ReplyCode UpdateRun::SearchSpeed() {
  ReplyCode identified = kNoCompleteReply;
  for (const LineSpeed speed : kSearchSpeeds) {
    link_.SetSpeed(speed);
    events_.SearchingSpeed(speed);
    identified = IdentifyRadio(link_);
    if (identified != kNoCompleteReply) break;
  }
  events_.Identified(identified);
  return identified;
}

Outcome UpdateRun::ActOnIdentification(ReplyCode identified) {
  switch (identified) {
    case kReplyOk: {
      const Outcome outcome = RunUpdate(LinkMode::kLoaderWithSwitch);
      if (outcome == Outcome::kConnectFailed) return Outcome::kSwitchRefused;
      return outcome == Outcome::kCompleted ? outcome : Outcome::kUpdateFailed;
    }
    case kReplyRegionError:
      return Outcome::kRegionError;
    case kNoCompleteReply:
      return LoaderOnlyFallBack();
    default:
      return Outcome::kIdentificationFailed;
  }
}

// The first, failed attempt stays silent; only both failing is reported.
Outcome UpdateRun::LoaderOnlyFallBack() {
  for (const LineSpeed speed : kLoaderOnlySpeeds) {
    link_.SetSpeed(speed);
    events_.TryingLoaderAt(speed);
    if (RunUpdate(LinkMode::kLoaderOnly) == Outcome::kCompleted) return Outcome::kCompleted;
  }
  return Outcome::kNoLoaderAnswered;
}

Outcome UpdateRun::RunUpdate(LinkMode mode) {
  switch (mode) {
    case LinkMode::kTextRoute:
    case LinkMode::kPrefixedTextRoute:
      return TextRoute(mode);
    case LinkMode::kLoaderWithSwitch:
      events_.SwitchingToLoader();
      if (OpenLink(link_, mode) != kReplyCt) return Outcome::kConnectFailed;
      return LoaderRoute();
    case LinkMode::kLoaderOnly:
      return LoaderRoute();
  }
  return Outcome::kNotRun;
}

// The text route reports its outcome only by its box; callers ignore its
// result, which is never "completed".
Outcome UpdateRun::TextRoute(LinkMode mode) {
  if (OpenLink(link_, mode) != kReplyOk) return Outcome::kConnectFailed;
  if (flash_.SendControlCommand("ERASE", mode) != kReplyOk) return Outcome::kEraseFailed;
  if (flash_.WriteImageLines(mode) != kReplyOk) return Outcome::kWriteFailed;
  if (flash_.SendControlCommand("END", mode) != kReplyOk) return Outcome::kDisconnectFailed;
  return Outcome::kTextRouteCompleted;
}

// Loader step failures carry no box of their own: the caller reports them.
Outcome UpdateRun::LoaderRoute() {
  if (flash_.BootErase() != kReplyBe) return Outcome::kLoaderStepFailed;
  if (flash_.BootProgram() != kReplyOk) return Outcome::kLoaderStepFailed;
  if (flash_.BootFinish() != kReplyEd) return Outcome::kLoaderStepFailed;
  return Outcome::kCompleted;
}

}  // namespace vk

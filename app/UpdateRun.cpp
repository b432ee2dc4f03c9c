#include "app/UpdateRun.h"

#include <array>

#include "app/Messages.h"

namespace vk {
namespace {

// Results of IdentifyRadio that steer the Start sequence.
constexpr std::int16_t kIdentified = 0;
constexpr std::int16_t kRegionError = 13;
constexpr std::int16_t kNoAnswer = 14;

// Success values of the steps, as the loader and the link report them.
constexpr std::int16_t kTextLinkOpened = 0;
constexpr std::int16_t kLoaderSwitched = 3;  // "CT"
constexpr std::int16_t kCommandAccepted = 0;
constexpr std::int16_t kLinesWritten = 0;
constexpr std::int16_t kBlocksErased = 4;  // "BE"
constexpr std::int16_t kImageProgrammed = 0;
constexpr std::int16_t kLoaderFinished = 2;  // "ED"

// The speed search tries the options in this order: 9600, 38400, 57600.
constexpr std::array kSearchOptions = {0, 1, 2};
// A receiver that no longer answers identification may wait in its loader;
// it is tried at 9600 and then at 57600, never at 38400.
constexpr int kFirstLoaderOption = 0;
constexpr int kSecondLoaderOption = 2;

constexpr char kCompletedText[] = "Completed.";

}  // namespace

UpdateRun::UpdateRun(RadioLink& link, FlashProgrammer& flash, WindowView& view, PanelView& panel,
                     MessageBox& messages)
    : link_(link), flash_(flash), view_(view), panel_(panel), messages_(messages) {}

void UpdateRun::StartSequence() {
  panel_.SetButtonEnabled(kStartButton, false);
  panel_.ShowProgressFromMinimum();
  ActOnIdentification(SearchSpeed());
  panel_.HideProgress();
  panel_.SetButtonEnabled(kStartButton, true);
}

// Any answer other than silence ends the search at the speed that got it.
std::int16_t UpdateRun::SearchSpeed() {
  std::int16_t identified = kNoAnswer;
  for (const int option : kSearchOptions) {
    panel_.SelectSpeedOption(option);
    identified = link_.IdentifyRadio();
    if (identified != kNoAnswer) break;
  }
  return identified;
}

void UpdateRun::ActOnIdentification(std::int16_t identified) {
  switch (identified) {
    case kIdentified:
      if (RunUpdate(2) != kCompleted) messages_.Show(FailureMessage("Error-00"));
      break;
    case kRegionError:
      messages_.Show(FailureMessage("Region error"));
      break;
    case kNoAnswer:
      LoaderOnlyFallBack();
      break;
    default:
      messages_.Show(FailureMessage("Error-02"));
      break;
  }
}

// The first, failed attempt stays silent; only both failing is reported.
void UpdateRun::LoaderOnlyFallBack() {
  panel_.SelectSpeedOption(kFirstLoaderOption);
  if (RunUpdate(3) == kCompleted) return;
  panel_.SelectSpeedOption(kSecondLoaderOption);
  if (RunUpdate(3) == kCompleted) return;
  messages_.Show(FailureMessage("Error-01"));
}

std::int16_t UpdateRun::RunUpdate(std::int16_t link_mode) {
  switch (link_mode) {
    case 0:
    case 1:
      return TextRoute(link_mode);
    case 2:
      if (link_.OpenLink(link_mode) != kLoaderSwitched) return Fail("Connect failed.");
      return LoaderRoute();
    case 3:
      return LoaderRoute();
    default:
      return kNotCompleted;
  }
}

// The text route reports its outcome only by its box; callers ignore the
// result, which is never "completed".
std::int16_t UpdateRun::TextRoute(std::int16_t link_mode) {
  if (link_.OpenLink(link_mode) != kTextLinkOpened) return Fail("Connect failed.");
  if (flash_.SendControlCommand("ERASE", link_mode, 0) != kCommandAccepted)
    return Fail("Erase failed.");
  if (flash_.WriteImageLines(link_mode) != kLinesWritten) return Fail("Write failed.");
  if (flash_.SendControlCommand("END", link_mode, 0) != kCommandAccepted)
    return Fail("Disconnect failed.");
  messages_.Show(SuccessMessage("FLASH Memory writing completed."));
  return kNotCompleted;
}

// Loader step failures carry no box of their own: the caller reports them.
std::int16_t UpdateRun::LoaderRoute() {
  if (flash_.BootErase() != kBlocksErased) return kNotCompleted;
  if (flash_.BootProgram() != kImageProgrammed) return kNotCompleted;
  if (flash_.BootFinish() != kLoaderFinished) return kNotCompleted;
  messages_.Show(SuccessMessage(kCompletedText));
  view_.SetStatusText(kCompletedText);
  return kCompleted;
}

std::int16_t UpdateRun::Fail(const char* text) {
  messages_.Show(FailureMessage(text));
  return kNotCompleted;
}

}  // namespace vk

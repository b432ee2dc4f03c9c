/*
 * Runs the service panel's actions: the full update, the macro update, single steps from the step
 * table, the loader-only update and the port-pin command. Each action disables its button or shows
 * the busy pointer, runs its operation on the link or the flash programmer, and reports the result
 * in a box or in the reply text. It then restores the button or the pointer.
 */
#include "app/ServicePanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/Messages.h"

namespace vk {
namespace {

// Text2 for each reply code of the port-pin command; anything else is "???".
constexpr std::array<std::pair<ReplyCode, std::string_view>, 6> kPortReplyTexts = {{
    {kReplyOk, "OK"},
    {kReplyNg, "NG"},
    {kPinOutputLow, "L出力"},
    {kPinOutputHigh, "H出力"},
    {kPinInputLow, "L入力"},
    {kPinInputHigh, "H入力"},
}};
constexpr std::string_view kUnknownPortReply = "???";

}  // namespace

const ServiceStep* FindServiceStep(Button button) {
  // The projection compares each row's button with the one asked for, and the first match is
  // returned.
  const auto found = std::ranges::find(kServiceSteps, button, &ServiceStep::button);
  return found == kServiceSteps.end() ? nullptr : &*found;
}

std::string_view PortReplyText(ReplyCode code) {
  const auto found =
      std::ranges::find(kPortReplyTexts, code, &std::pair<ReplyCode, std::string_view>::first);
  return found == kPortReplyTexts.end() ? kUnknownPortReply : found->second;
}

ServicePanel::ServicePanel(RadioLink& link, FlashProgrammer& flash, UpdateRun& run,
                           PanelView& panel, MessageBox& messages)
    : link_(link), flash_(flash), run_(run), panel_(panel), messages_(messages) {}

void ServicePanel::StartUpdate() {
  panel_.SetButtonEnabled(Button::kStart, false);
  panel_.ShowProgressFromMinimum();
  // The bar is shown from its minimum before the run and hidden after it, and Start is enabled
  // again whatever the outcome.
  ReportOutcome(run_.StartSequence(), messages_, panel_);
  panel_.HideProgress();
  panel_.SetButtonEnabled(Button::kStart, true);
}

void ServicePanel::MacroUpdate(LinkMode mode) {
  ReportOutcome(run_.RunUpdate(mode), messages_, panel_);
}

void ServicePanel::RunStep(const ServiceStep& step) {
  // Write steps keep their button enabled and show the hourglass instead; the branch below undoes
  // whichever was chosen here.
  if (step.shows_hourglass) {
    panel_.SetBusyPointer(true);
  } else {
    panel_.SetButtonEnabled(step.button, false);
  }
  const ReplyCode result = step.operation(link_, flash_);
  // Only the row's exact success_value counts as success; for example, the boot erase row expects
  // 4, not 0.
  messages_.Show(result == step.success_value ? SuccessMessage(step.success_text)
                                              : FailureMessage(step.failure_text));
  if (step.shows_hourglass) {
    panel_.SetBusyPointer(false);
  } else {
    panel_.SetButtonEnabled(step.button, true);
  }
}

void ServicePanel::LoaderOnlyUpdate() {
  panel_.SetButtonEnabled(Button::kStart, false);
  panel_.SetButtonEnabled(Button::kLoaderOnlyUpdate, false);
  panel_.ShowProgressFromMinimum();
  ReportOutcome(run_.RunUpdate(LinkMode::kLoaderOnly), messages_, panel_);
  panel_.HideProgress();
  panel_.SetButtonEnabled(Button::kStart, true);
  panel_.SetButtonEnabled(Button::kLoaderOnlyUpdate, true);
}

void ServicePanel::PortControl() {
  panel_.SetButtonEnabled(Button::kPortControl, false);
  // The button stays disabled until the reply code has been turned into Text2's text.
  const ReplyCode answer = SendPortControl(link_, panel_.PinText(), panel_.SelectedPinRequest());
  panel_.SetPortReplyText(std::string(PortReplyText(answer)));
  panel_.SetButtonEnabled(Button::kPortControl, true);
}

}  // namespace vk

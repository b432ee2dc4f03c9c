#include "app/ServicePanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/Messages.h"

namespace vk {
namespace {

// Text2 for each reply code of the port-pin command; anything else is "???".
constexpr std::array<std::pair<std::int16_t, std::string_view>, 6> kPortReplyTexts = {{
    {0, "OK"},
    {1, "NG"},
    {9, "L出力"},
    {10, "H出力"},
    {11, "L入力"},
    {12, "H入力"},
}};
constexpr std::string_view kUnknownPortReply = "???";

constexpr char kLoaderOnlyButton[] = "Command3";
constexpr char kPortControlButton[] = "Command2";
constexpr std::int16_t kLoaderOnlyMode = 3;

}  // namespace

const ServiceStep* FindServiceStep(std::string_view button) {
  const auto found = std::ranges::find(kServiceSteps, button, &ServiceStep::button);
  return found == kServiceSteps.end() ? nullptr : &*found;
}

std::string_view PortReplyText(std::int16_t code) {
  const auto found =
      std::ranges::find(kPortReplyTexts, code, &std::pair<std::int16_t, std::string_view>::first);
  return found == kPortReplyTexts.end() ? kUnknownPortReply : found->second;
}

ServicePanel::ServicePanel(RadioLink& link, FlashProgrammer& flash, UpdateRun& run,
                           PanelView& panel, MessageBox& messages)
    : link_(link), flash_(flash), run_(run), panel_(panel), messages_(messages) {}

void ServicePanel::RunStep(const ServiceStep& step) {
  if (step.shows_hourglass) {
    panel_.SetBusyPointer(true);
  } else {
    panel_.SetButtonEnabled(step.button, false);
  }
  const std::int16_t result = step.operation(link_, flash_);
  messages_.Show(result == step.success_value ? SuccessMessage(step.success_text)
                                              : FailureMessage(step.failure_text));
  if (step.shows_hourglass) {
    panel_.SetBusyPointer(false);
  } else {
    panel_.SetButtonEnabled(step.button, true);
  }
}

void ServicePanel::LoaderOnlyUpdate() {
  panel_.SetButtonEnabled(kStartButton, false);
  panel_.SetButtonEnabled(kLoaderOnlyButton, false);
  panel_.ShowProgressFromMinimum();
  run_.RunUpdate(kLoaderOnlyMode);
  panel_.HideProgress();
  panel_.SetButtonEnabled(kStartButton, true);
  panel_.SetButtonEnabled(kLoaderOnlyButton, true);
}

void ServicePanel::PortControl() {
  panel_.SetButtonEnabled(kPortControlButton, false);
  panel_.SetPortReplyText(std::string(PortReplyText(link_.SendPortControl())));
  panel_.SetButtonEnabled(kPortControlButton, true);
}

}  // namespace vk

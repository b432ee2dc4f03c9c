/*
 * Runs the service functions from one table: each button's row gives its operation on the
 * RadioLink or FlashProgrammer, the reply code that means success, the two box texts and whether
 * it shows the hourglass. ServicePanel runs these steps and the Start, macro and loader-only
 * updates, disabling controls around each and reporting through PanelView and MessageBox. The
 * port-pin command shows its reply code through kPortReplyTexts.
 */
#include "engine/ServicePanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/Messages.h"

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
// Shown for any reply code of the port-pin command that is not in kPortReplyTexts.
constexpr std::string_view kUnknownPortReply = "???";

using Link = RadioLink;
using Flash = FlashProgrammer;
// Short names keep each row of the table below on one line.
constexpr LinkMode kText = LinkMode::kTextRoute;
constexpr LinkMode kPrefixed = LinkMode::kPrefixedTextRoute;
constexpr FlashEffect kNone = FlashEffect::kNone;
constexpr FlashEffect kErases = FlashEffect::kErases;
constexpr FlashEffect kWrites = FlashEffect::kWrites;

// clang-format off
constexpr std::array<ServiceStep, 12> kServiceSteps = {{
  {Button::kOpenTextLink,     "text-route Connect",        kNone,   [](Link& l, Flash&) { return OpenLink(l, kText); },                       kReplyOk, "Connected.",       "Connect failed.",    false},
  {Button::kTextErase,        "text-route Erase",          kErases, [](Link&, Flash& f) { return f.SendControlCommand("ERASE", kText); },     kReplyOk, "Erased.",          "Erase failed.",      false},
  {Button::kTextWrite,        "text-route Write",          kWrites, [](Link&, Flash& f) { return f.WriteImageLines(kText); },                 kReplyOk, "Write OK.",        "Write failed.",      true},
  {Button::kTextEnd,          "text-route Disconnect",     kNone,   [](Link&, Flash& f) { return f.SendControlCommand("END", kText); },       kReplyOk, "Disconnected",     "Disconnect failed.", false},
  {Button::kOpenPrefixedLink, "prefixed-route Connect",    kNone,   [](Link& l, Flash&) { return OpenLink(l, kPrefixed); },                   kReplyOk, "Connected.",       "Connect failed.",    false},
  {Button::kPrefixedErase,    "prefixed-route Erase",      kErases, [](Link&, Flash& f) { return f.SendControlCommand("ERASE", kPrefixed); }, kReplyOk, "Erased.",          "Erase failed.",      false},
  {Button::kPrefixedWrite,    "prefixed-route Write",      kWrites, [](Link&, Flash& f) { return f.WriteImageLines(kPrefixed); },             kReplyOk, "Write completed.", "Write failed.",      true},
  {Button::kPrefixedEnd,      "prefixed-route Disconnect", kNone,   [](Link&, Flash& f) { return f.SendControlCommand("END", kPrefixed); },   kReplyOk, "Disconnected.",    "Disconnect failed.", false},
  {Button::kSwitchToLoader,   "Connect",                   kNone,   [](Link& l, Flash&) { return OpenLink(l, LinkMode::kLoaderWithSwitch); }, kReplyCt, "Connected.",       "Connect failed.",    false},
  {Button::kLoaderErase,      "Erase",                     kErases, [](Link&, Flash& f) { return f.BootErase(); },                            kReplyBe, "Erased.",          "Erase failed.",      false},
  {Button::kLoaderProgram,    "Write",                     kWrites, [](Link&, Flash& f) { return f.BootProgram(); },                          kReplyOk, "Write OK.",        "Write failed.",      true},
  {Button::kLoaderFinish,     "Disconnect",                kNone,   [](Link&, Flash& f) { return f.BootFinish(); },                           kReplyEd, "Disconnected.",    "Disconnect failed.", false},
}};
// clang-format on

}  // namespace

// A view of the static table, valid for the whole program.
std::span<const ServiceStep> ServiceSteps() { return kServiceSteps; }

const ServiceStep* FindServiceStep(Button button) {
  // Finds the first row whose button matches. Buttons with no row, such as kStart,
  // kLoaderOnlyUpdate and kPortControl, give nullptr.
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
  // Start stays disabled while the sequence runs, so it cannot be entered twice. ReportOutcome
  // reports the outcome before the bar is hidden and Start is enabled again.
  panel_.SetButtonEnabled(Button::kStart, false);
  panel_.ShowProgressFromMinimum();
  ReportOutcome(run_.StartSequence(), messages_, panel_);
  panel_.HideProgress();
  panel_.SetButtonEnabled(Button::kStart, true);
}

// Unlike the other updates, this one changes no button or bar here.
void ServicePanel::MacroUpdate(LinkMode mode) {
  ReportOutcome(run_.RunUpdate(mode), messages_, panel_);
}

// The write steps stay enabled and show the hourglass, and the bar shows
// how far the writing has got.
void ServicePanel::RunStep(const ServiceStep& step) {
  // Only the three write rows set shows_hourglass. They keep their button enabled and show the
  // busy pointer and the bar, while every other step disables its own button.
  if (step.shows_hourglass) {
    panel_.SetBusyPointer(true);
    panel_.ShowProgressFromMinimum();
  } else {
    panel_.SetButtonEnabled(step.button, false);
  }
  // Success is an exact match with the row's success_value. The loader's Erase expects kReplyBe,
  // so it getting kReplyOk still shows "Erase failed.".
  const ReplyCode result = step.operation(link_, flash_);
  messages_.Show(result == step.success_value ? SuccessMessage(step.success_text)
                                              : FailureMessage(step.failure_text));
  // Undoes exactly what the same flag set up before the operation.
  if (step.shows_hourglass) {
    panel_.HideProgress();
    panel_.SetBusyPointer(false);
  } else {
    panel_.SetButtonEnabled(step.button, true);
  }
}

void ServicePanel::LoaderOnlyUpdate() {
  // Both update buttons stay disabled, so neither update can start during this one.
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
  // The pin text and request are read from the panel at the time of the click. The reply box then
  // shows the code's text from kPortReplyTexts.
  const ReplyCode answer = SendPortControl(link_, panel_.PinText(), panel_.SelectedPinRequest());
  panel_.SetPortReplyText(std::string(PortReplyText(answer)));
  panel_.SetButtonEnabled(Button::kPortControl, true);
}

}  // namespace vk

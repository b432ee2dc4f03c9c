// The Start sequence (speed search, region check, loader-only fall-back) and
// the update driver RunUpdate that the Start button, the hidden macro buttons
// and the service panel's "R" button run.
#pragma once

#include <cstdint>

#include "app/PanelView.h"
#include "flash/FlashProgrammer.h"
#include "app/MessageBox.h"
#include "link/RadioLink.h"
#include "link/WindowView.h"

namespace vk {

class UpdateRun {
 public:
  static constexpr std::int16_t kCompleted = 0;
  static constexpr std::int16_t kNotCompleted = 1;

  UpdateRun(RadioLink& link, FlashProgrammer& flash, WindowView& view, PanelView& panel,
            MessageBox& messages);

  // One press of Start, from disabling the button to enabling it again.
  void StartSequence();
  // 0 when a loader route ran to the acknowledged finish, 1 otherwise.
  std::int16_t RunUpdate(std::int16_t link_mode);

 private:
  std::int16_t SearchSpeed();
  void ActOnIdentification(std::int16_t identified);
  void LoaderOnlyFallBack();
  std::int16_t TextRoute(std::int16_t link_mode);
  std::int16_t LoaderRoute();
  std::int16_t Fail(const char* text);

  RadioLink& link_;
  FlashProgrammer& flash_;
  WindowView& view_;
  PanelView& panel_;
  MessageBox& messages_;
};

}  // namespace vk

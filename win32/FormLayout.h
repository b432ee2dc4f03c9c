// The window's controls as the layout places them: the name the handlers and
// the run log use, the kind, the caption, the place in twips, the frame that
// holds it and whether it shows when the window first opens. The rows stand
// in creation order, which Windows makes the tab order: the controls a user
// can reach come first, in the layout's tab order.
#pragma once

#include <optional>
#include <span>

namespace vk::win32 {

// One value per control, in the order of the rows.
enum class Control {
  kCmdCheckSum,
  kTxtCsStt,
  kTxtCsStp,
  kCommand8,
  kCommand9,
  kCommand10,
  kCommand11,
  kCmdStart,
  kLabel1,
  kLine1,
  kBar,
  kText1,
  kText2,
  kText3,
  kCommand1,
  kCmbErase,
  kCmbWrite,
  kCmbEnd,
  kCommand4,
  kCommand7,
  kCommand6,
  kCommand5,
  kCommand3,
  kCmdMacro0,
  kCmdMacro1,
  kCmdMacro2,
  kFrame1,
  kOptBps0,
  kOptBps1,
  kOptBps2,
  kFrame2,
  kPort0,
  kPort1,
  kPort2,
  kPort3,
  kTxtPinNumber,
  kCommand2,
};
inline constexpr int kControlCount = static_cast<int>(Control::kCommand2) + 1;

enum class ControlKind { kLabel, kButton, kTextBox, kOption, kFrame, kProgressBar, kLine };

// The two controls with a face of their own; every other one uses the
// window's default font.
enum class ControlFace { kDefault, kStartButton, kVersionLabel };

// Positions and sizes in twips (1/1440 inch).
struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ControlEntry {
  Control control;
  const char* name;  // "cmdStart", "optBPS(2)"
  ControlKind kind;
  const char* caption;  // UTF-8; the text of a text box
  TwipsRect place;      // from the client area's corner, or from its frame's
  std::optional<Control> frame;
  bool visible = false;
  ControlFace face = ControlFace::kDefault;
  bool selected = false;      // an option selected at start-up
  bool starts_group = false;  // the first option of a group of options
};

std::span<const ControlEntry> FormControls();
const ControlEntry& SpecOf(Control control);

// 15 twips make one pixel at 96 dots per inch, as the layout was drawn.
inline constexpr int kTwipsPerPixel = 15;
constexpr int Pixels(int twips) { return twips / kTwipsPerPixel; }

// The control's place from the client area's corner, in twips: a control in
// a frame is moved by the frame's corner.
TwipsRect PlaceInWindow(const ControlEntry& entry);

// The window's outer size when it first opens, before the status bar.
inline constexpr TwipsRect kStartupOuterSize{0, 0, 2490, 2325};

}  // namespace vk::win32

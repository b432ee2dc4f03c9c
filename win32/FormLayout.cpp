/*
 * Holds the table of the window's controls, one row per Control value, and answers lookups into
 * it. SpecOf indexes the table directly by the enum's value, and a compile-time check keeps each
 * row at the index of its own value. PlaceInWindow turns a framed control's place, which the table
 * keeps relative to its frame, into a place from the client area's corner. Callers that walk
 * FormControls see the rows in the table's order, which is the creation and tab order.
 */
#include "win32/FormLayout.h"

#include <array>

namespace vk::win32 {
namespace {

using enum Control;
using enum ControlKind;
// Names for each row's visible field, so the table reads as shown or hidden when the window first
// opens.
constexpr bool kShown = true;
constexpr bool kHidden = false;

// clang-format off
constexpr std::array<ControlEntry, kControlCount> kControls{{
  // Reached by Tab, in this order.
  {kCmdCheckSum, "cmdCheckSum", kButton, "CS", {3600, 120, 495, 495}, {}, kHidden},
  {kTxtCsStt, "txtCsStt", kTextBox, "E0000", {4200, 120, 615, 495}, {}, kHidden},
  {kTxtCsStp, "txtCsStp", kTextBox, "FFFFF", {4920, 120, 615, 495}, {}, kHidden},
  {kCommand8, "Command8", kButton, "Erase", {240, 1800, 1095, 375}, {}, kHidden},
  {kCommand9, "Command9", kButton, "Write", {240, 2160, 1095, 375}, {}, kHidden},
  {kCommand10, "Command10", kButton, "Disconnect", {240, 2520, 1095, 375}, {}, kHidden},
  {kCommand11, "Command11", kButton, "Connect", {240, 1440, 1095, 375}, {}, kHidden},
  {kCmdStart, "cmdStart", kButton, "Start", {480, 720, 1455, 495}, {}, kShown,
   ControlFace::kStartButton},
  // Shown at start.
  {kLabel1, "Label1", kLabel, "Ver 2.60E", {600, 240, 1455, 375}, {}, kShown,
   ControlFace::kVersionLabel},
  // A rule along the top edge, from (120, 0) to (2280, 0).
  {kLine1, "Line1", kLine, "", {120, 0, 2160, 15}, {}, kShown},
  // Shown for the duration of a run.
  {kBar, "bar", kProgressBar, "", {120, 1320, 2175, 255}, {}, kHidden},
  // Never shown.
  {kText1, "Text1", kTextBox, "", {1800, 240, 1215, 270}, {}, kHidden},
  {kText2, "Text2", kTextBox, "Text2", {2640, 2640, 2775, 270}, {}, kHidden},
  {kText3, "Text3", kTextBox, "", {840, 960, 6615, 375}, {}, kHidden},
  {kCommand1, "Command1", kButton, "接続", {6720, 120, 975, 375}, {}, kHidden},
  {kCmbErase, "cmbErase", kButton, "消去", {6720, 480, 975, 375}, {}, kHidden},
  {kCmbWrite, "cmbWrite", kButton, "書き込み", {6720, 840, 975, 375}, {}, kHidden},
  {kCmbEnd, "cmbEnd", kButton, "切断", {6720, 1200, 975, 375}, {}, kHidden},
  {kCommand4, "Command4", kButton, "接続", {6720, 1680, 975, 375}, {}, kHidden},
  {kCommand7, "Command7", kButton, "消去", {6720, 2040, 975, 375}, {}, kHidden},
  {kCommand6, "Command6", kButton, "書き込み", {6720, 2400, 975, 375}, {}, kHidden},
  {kCommand5, "Command5", kButton, "切断", {6720, 2760, 975, 375}, {}, kHidden},
  {kCommand3, "Command3", kButton, "R", {1800, 720, 495, 495}, {}, kHidden},
  {kCmdMacro0, "cmdMacro(0)", kButton, "マ", {7800, 120, 615, 1455}, {}, kHidden},
  {kCmdMacro1, "cmdMacro(1)", kButton, "マ", {7800, 1680, 615, 1455}, {}, kHidden},
  {kCmdMacro2, "cmdMacro(2)", kButton, "マ", {120, 3240, 615, 615}, {}, kHidden},
  {kFrame1, "Frame1", kFrame, "baud rate", {1920, 1560, 1455, 1095}, {}, kHidden},
  {kOptBps0, "optBPS(0)", kOption, "9600", {360, 240, 855, 255}, kFrame1, kHidden,
   ControlFace::kDefault, false, true},
  {kOptBps1, "optBPS(1)", kOption, "38400", {360, 480, 855, 255}, kFrame1, kHidden},
  {kOptBps2, "optBPS(2)", kOption, "57600", {360, 720, 855, 255}, kFrame1, kHidden,
   ControlFace::kDefault, true},
  {kFrame2, "Frame2", kFrame, "ポートの制御", {3600, 960, 2535, 1335}, {}, kHidden},
  {kPort0, "port(0)", kOption, "L出力", {240, 240, 855, 255}, kFrame2, kHidden,
   ControlFace::kDefault, false, true},
  {kPort1, "port(1)", kOption, "H出力", {240, 480, 855, 255}, kFrame2, kHidden},
  {kPort2, "port(2)", kOption, "入力", {240, 720, 855, 255}, kFrame2, kHidden},
  {kPort3, "port(3)", kOption, "読む", {240, 960, 855, 255}, kFrame2, kHidden,
   ControlFace::kDefault, true},
  {kTxtPinNumber, "txtPinNumber", kTextBox, "", {1200, 240, 1095, 375}, kFrame2, kHidden},
  {kCommand2, "Command2", kButton, "GO", {1200, 720, 1095, 495}, kFrame2, kHidden},
}};
// clang-format on

constexpr bool RowsInEnumOrder() {
  // Checks every row's control value against its position; a row added or moved out of step with
  // the enum makes this false and stops the build. For example, swapping the kCommand8 and
  // kCommand9 rows puts kCommand9 (value 4) at index 3.
  for (int index = 0; index < kControlCount; ++index)
    if (static_cast<int>(kControls[index].control) != index) return false;
  return true;
}
static_assert(RowsInEnumOrder(), "SpecOf looks a control up by its value");

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const ControlEntry> FormControls() { return kControls; }

// Precondition: control is one of the enum's values; the table has kControlCount rows, so such a
// value is always a valid index.
const ControlEntry& SpecOf(Control control) { return kControls[static_cast<int>(control)]; }

// Only one level of nesting is added: the frame's own place is used as given, which holds because
// neither frame row lists a frame of its own.
TwipsRect PlaceInWindow(const ControlEntry& entry) {
  TwipsRect place = entry.place;
  if (entry.frame) {
    const TwipsRect& frame = SpecOf(*entry.frame).place;
    // For example, port(0) at (240, 240) inside Frame2 at (3600, 960) lands at (3840, 1200); width
    // and height stay as they are.
    place.left += frame.left;
    place.top += frame.top;
  }
  return place;
}

}  // namespace vk::win32

// DTR and RTS stay steady across the opens and closes of a run. A terminal
// set to "hang up on close" (HUPCL, the default) drops both lines at every
// last close, which resets a receiver whose adapter wires them to its reset.
// QSerialPort puts the settings it found at open back before it closes, so
// the flag has to be cleared before QSerialPort sees the device.
#pragma once

#include <string>

namespace vk {

// Opens `device` for a moment and clears its hang-up-on-close flag; the lines
// stay as they are from then on, also after the program ends. Returns the
// system's error number of that open, 0 when it opened.
int KeepControlLinesOnClose(const std::string& device);

}  // namespace vk

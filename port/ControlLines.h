// DTR and RTS stay steady across the opens and closes of a run. A terminal
// set to "hang up on close" (HUPCL, the default, which the serial library
// sets again at every open) drops both lines at its last close, which resets
// a receiver whose adapter wires them to its reset. A terminal left with
// hardware flow control by another program would hold every byte back until
// the receiver raised CTS; the serial library cannot clear that flag (it
// looks for it among the input flags), so it is cleared here too.
#pragma once

#include "port/SerialLine.h"

namespace vk {

// Clears the hang-up-on-close and hardware flow-control flags of the open
// terminal `descriptor`; the lines stay as they are from then on, also after
// the program ends.
bool KeepControlLinesSteady(int descriptor, LineError& error);

}  // namespace vk

// The status bar's line on what the next press of a button will use: the
// port of the next run with the device it opens now, and the line speed of
// the service steps (the selected speed option; Start searches its own).
#pragma once

#include <optional>
#include <string>

#include "engine/LineText.h"
#include "link/LineSpeeds.h"

namespace vk {

// "Next run: COM3, /dev/ttyUSB0; service steps at 57600 bit/s", shortest
// "COM3, 57600 bit/s".
LineText NextRunLine(int port, const std::optional<std::string>& device, LineSpeed speed);

}  // namespace vk

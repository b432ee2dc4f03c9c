/*
 * Builds the next-run line from the port's menu name, the device path and the speed in bit/s. The
 * shorter forms first drop the device's folder, then the word bit/s, then the device itself.
 */
#include "engine/NextRunLine.h"

#include "link/LinkSettings.h"

namespace vk {
namespace {

constexpr std::string_view kDeviceFolder = "/dev/";

// "ttyUSB0" for "/dev/ttyUSB0": the narrow line has no room for the folder.
std::string ShortDevice(const std::string& device) {
  return device.starts_with(kDeviceFolder) ? device.substr(kDeviceFolder.size()) : device;
}

}  // namespace

LineText NextRunLine(int port, const std::optional<std::string>& device, LineSpeed speed) {
  const std::string name = MenuPortName(port);
  const std::string bits = std::to_string(BitsPerSecond(speed));
  const std::string where = device ? ShortDevice(*device) : "no device";
  // The full line keeps the device path exactly as given; only the shorter forms trim the /dev/
  // folder.
  return {"Next run: " + name + ", " + device.value_or("no device") + "; service steps at " + bits +
              " bit/s",
          {name + " (" + where + "), " + bits + " bit/s", name + " (" + where + "), " + bits,
           name + ", " + bits + " bit/s"}};
}

}  // namespace vk

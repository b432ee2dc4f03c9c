/*
 * Maps COM port names to what Windows knows of them: converts between UTF-8 and wide text, builds
 * the path CreateFileW opens, asks QueryDosDeviceW for the device behind a name, and finds ports
 * by trying each number up to kLastComNumber. DescribeDevice and ListDevices build only on those
 * lookups.
 */
#include "port/windows/ComPorts.h"

#include <windows.h>

#include <array>

#include "port/PortNames.h"
#include "port/SystemDevices.h"

namespace vk {
namespace {

std::wstring Wide(const std::string& text) {
  // The first call, with no buffer, returns the length needed; the second fills it. Empty or
  // unconvertible text gives size 0 and an empty result.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

}  // namespace

std::wstring ComPortPath(const std::string& name) {
  if (name.starts_with("\\\\")) return Wide(name);
  return L"\\\\.\\" + Wide(name);
}

std::optional<std::string> ComPortDevice(const std::string& name) {
  // The first of the names QueryDosDeviceW gives is the one in use.
  std::array<wchar_t, 1024> targets{};
  if (QueryDosDeviceW(Wide(name).c_str(), targets.data(), static_cast<DWORD>(targets.size())) == 0)
    return std::nullopt;
  // The wide string built from the buffer stops at its first null, so only the first name of
  // QueryDosDeviceW's list is kept.
  return Narrow(targets.data());
}

std::vector<std::string> PresentComPorts() {
  std::vector<std::string> present;
  for (int number = 1; number <= kLastComNumber; ++number)
    if (ComPortDevice(PortName(number))) present.push_back(PortName(number));
  return present;
}

// Windows lists a serial device by its port name; what it tells besides is
// the system device behind it.
std::optional<ListedDevice> DescribeDevice(const std::string& location) {
  const std::optional<std::string> device = ComPortDevice(location);
  if (!device) return std::nullopt;
  // Windows tells no USB ids here, so UsbIds gives empty for these devices.
  return ListedDevice{.location = location,
                      .description = *device,
                      .manufacturer = {},
                      .vendor_id = std::nullopt,
                      .product_id = std::nullopt,
                      .serial_number = {}};
}

std::vector<ListedDevice> ListDevices() {
  std::vector<ListedDevice> devices;
  for (const std::string& port : PresentComPorts())
    if (std::optional<ListedDevice> device = DescribeDevice(port)) devices.push_back(*device);
  return devices;
}

}  // namespace vk

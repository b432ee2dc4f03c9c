// The COM ports Windows knows now, and the names they are opened by.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vk {

// The highest COM number looked for; Windows numbers ports from COM1.
inline constexpr int kLastComNumber = 256;

// The name CreateFileW opens a port by: "\\.\COM12", which reaches COM10 and
// above too. A name that already starts with "\\" is kept as it is.
std::wstring ComPortPath(const std::string& name);

// The system device behind a port name ("\Device\Serial0" for "COM1"), or
// nullopt when Windows knows no such port now.
std::optional<std::string> ComPortDevice(const std::string& name);

// "COM1".."COM256" that Windows knows now, in number order.
std::vector<std::string> PresentComPorts();

}  // namespace vk

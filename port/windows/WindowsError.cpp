#include "port/windows/WindowsError.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vk {
namespace {

// Open failures with a kind of their own; every other code is "other".
constexpr std::array<std::pair<DWORD, PortFaultKind>, 5> kOpenFaults = {{
    {ERROR_FILE_NOT_FOUND, PortFaultKind::NoSuchDevice},
    {ERROR_PATH_NOT_FOUND, PortFaultKind::NoSuchDevice},
    {ERROR_DEV_NOT_EXIST, PortFaultKind::NoSuchDevice},
    // A COM port is opened without sharing: a second opener is refused, and
    // Windows calls that a denied access.
    {ERROR_ACCESS_DENIED, PortFaultKind::Busy},
    {ERROR_SHARING_VIOLATION, PortFaultKind::Busy},
}};

// What reads and status queries fail with once an adapter is unplugged.
constexpr std::array<DWORD, 7> kDeviceGone = {
    ERROR_BAD_COMMAND,          ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND,    ERROR_DEV_NOT_EXIST,
    ERROR_DEVICE_NOT_CONNECTED, ERROR_GEN_FAILURE,   ERROR_OPERATION_ABORTED,
};

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::string SystemErrorText(unsigned long code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text =
      length > 0 ? Utf8(message, static_cast<int>(length)) : "error " + std::to_string(code);
  LocalFree(message);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
    text.pop_back();
  return text;
}

PortFaultKind OpenFaultKind(unsigned long code) {
  for (const auto& [each, kind] : kOpenFaults)
    if (each == code) return kind;
  return PortFaultKind::Other;
}

bool MeansDeviceGone(unsigned long code) {
  return std::find(kDeviceGone.begin(), kDeviceGone.end(), code) != kDeviceGone.end();
}

}  // namespace vk

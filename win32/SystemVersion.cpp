#include "win32/SystemVersion.h"

#include "win32/WindowsApi.h"

namespace vk::win32 {
namespace {

// GetVersionExW answers what the program's manifest declares; ntdll tells
// the version that runs.
std::string WindowsVersion() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get_version = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (get_version == nullptr || get_version(&version) != 0) return "Windows";
  return "Windows " + std::to_string(version.dwMajorVersion) + "." +
         std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber);
}

}  // namespace

std::string ToolkitText() { return WindowsVersion() + ", Win32 controls"; }

}  // namespace vk::win32

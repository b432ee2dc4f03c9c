#include "win32/HelpMenu.h"

#include <shellapi.h>

#include <system_error>

namespace vk::win32 {
namespace {

constexpr int kShowLogFolderCommand = 1101;
constexpr int kAboutCommand = 1102;

}  // namespace

HMENU CreateHelpMenu() {
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, kShowLogFolderCommand, L"Show log folder");
  AppendMenuW(help, MF_STRING, kAboutCommand, L"About");
  return help;
}

std::optional<HelpCommand> HelpCommandOf(int id) {
  switch (id) {
    case kShowLogFolderCommand:
      return HelpCommand::kShowLogFolder;
    case kAboutCommand:
      return HelpCommand::kAbout;
    default:
      return std::nullopt;
  }
}

void ShowFolder(HWND owner, const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  ShellExecuteW(owner, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vk::win32

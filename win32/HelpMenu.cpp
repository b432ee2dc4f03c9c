/*
 * Builds the Help popup, maps between its two command identifiers and HelpCommand values, and
 * opens a folder in Explorer. The identifiers stay inside this file, so callers reach them only
 * through CommandIdOf and HelpCommandOf.
 */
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

UINT CommandIdOf(HelpCommand command) {
  // Any value other than kShowLogFolder gives the About identifier.
  return command == HelpCommand::kShowLogFolder ? kShowLogFolderCommand : kAboutCommand;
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

// ShellExecuteW reports success as a value above 32.
bool ShowFolder(HWND owner, const std::filesystem::path& folder) {
  std::error_code ignored;
  // A failure to create the folder is ignored here; ShellExecuteW then reports it through its
  // result.
  std::filesystem::create_directories(folder, ignored);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace vk::win32

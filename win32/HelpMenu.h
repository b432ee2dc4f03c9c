// The Help menu beside the "COM" menu: "Show log folder" opens the folder of
// the run logs in Explorer, "About" shows the session's About box.
#pragma once

#include "win32/WindowsApi.h"

#include <filesystem>
#include <optional>

namespace vk::win32 {

enum class HelpCommand { kShowLogFolder, kAbout };

// The "Help" popup for the menu bar.
HMENU CreateHelpMenu();
UINT CommandIdOf(HelpCommand command);
std::optional<HelpCommand> HelpCommandOf(int id);

// Creates the folder when it is not there yet, then opens it in Explorer;
// false when Explorer did not open it.
bool ShowFolder(HWND owner, const std::filesystem::path& folder);

}  // namespace vk::win32

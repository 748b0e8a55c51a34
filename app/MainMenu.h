#pragma once
// The main menu: its 41 entries and the menu built from them afresh on every
// pass of the command loop.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PulldownMenu.h"

namespace bn {

// Menu command ids that the shell itself acts on.
namespace menu_id {
inline constexpr MenuCommandId kCancelled = 0;
inline constexpr MenuCommandId kFeatures = 12;
inline constexpr MenuCommandId kReport = 60;
inline constexpr MenuCommandId kPrinterOptions = 66;
inline constexpr MenuCommandId kSystemInfo = 67;
inline constexpr MenuCommandId kChangeDate = 68;
inline constexpr MenuCommandId kChangeTime = 69;
inline constexpr MenuCommandId kHelp = 80;
inline constexpr MenuCommandId kExit = 85;
}  // namespace menu_id

// The 41 entries in the pull-down menu's textual form, in bar and drop-down
// order.
const std::vector<std::string>& MainMenuTable();

// A new menu holding every entry of MainMenuTable.
std::unique_ptr<PulldownMenu> BuildMainMenu(Console& console);

}  // namespace bn

#pragma once
// The main menu: its 41 entries, named once, and the menu built from them
// afresh on every pass of the command loop.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/PulldownMenu.h"

namespace bn {

// Every id the main menu returns. The command loop's handler table and the
// entries below use these names, and the command loop checks at compile time
// that the two agree.
namespace menu_id {
inline constexpr MenuCommandId kCancelled = 0;
inline constexpr MenuCommandId kInfo = 10;
inline constexpr MenuCommandId kFeatures = 12;
inline constexpr MenuCommandId kAdd = 18;
inline constexpr MenuCommandId kAddXDays = 20;
inline constexpr MenuCommandId kAddOneTime = 21;
inline constexpr MenuCommandId kAddYearly = 22;
inline constexpr MenuCommandId kAddMonthly = 23;
inline constexpr MenuCommandId kAddWeekly = 24;
inline constexpr MenuCommandId kAddDaily = 25;
inline constexpr MenuCommandId kDelete = 26;
inline constexpr MenuCommandId kDeleteXDays = 30;
inline constexpr MenuCommandId kDeleteOneTime = 31;
inline constexpr MenuCommandId kDeleteYearly = 32;
inline constexpr MenuCommandId kDeleteMonthly = 33;
inline constexpr MenuCommandId kDeleteWeekly = 34;
inline constexpr MenuCommandId kDeleteDaily = 35;
inline constexpr MenuCommandId kDeleteAll = 36;
inline constexpr MenuCommandId kView = 40;
inline constexpr MenuCommandId kViewXDays = 41;
inline constexpr MenuCommandId kViewOneTime = 42;
inline constexpr MenuCommandId kViewYearly = 43;
inline constexpr MenuCommandId kViewMonthly = 44;
inline constexpr MenuCommandId kViewWeekly = 45;
inline constexpr MenuCommandId kViewDaily = 46;
inline constexpr MenuCommandId kViewAll = 47;
inline constexpr MenuCommandId kPrint = 50;
inline constexpr MenuCommandId kPrintXDays = 51;
inline constexpr MenuCommandId kPrintOneTime = 52;
inline constexpr MenuCommandId kPrintYearly = 53;
inline constexpr MenuCommandId kPrintMonthly = 54;
inline constexpr MenuCommandId kPrintWeekly = 55;
inline constexpr MenuCommandId kPrintDaily = 56;
inline constexpr MenuCommandId kPrintAll = 57;
inline constexpr MenuCommandId kReport = 60;
inline constexpr MenuCommandId kSpecial = 65;
inline constexpr MenuCommandId kPrinterOptions = 66;
inline constexpr MenuCommandId kSystemInfo = 67;
inline constexpr MenuCommandId kChangeDate = 68;
inline constexpr MenuCommandId kChangeTime = 69;
inline constexpr MenuCommandId kHelp = 80;
inline constexpr MenuCommandId kExit = 85;
}  // namespace menu_id

// One entry's parts; MainMenuTable writes them in the toolkit's textual form.
struct MainMenuEntry {
  bool barTitle;
  std::string_view display;  // with the hot letter between tildes
  std::string_view status;   // its trailing spaces blank out a longer text shown before it
  MenuCommandId id;
  KeyCode hotKey;
};

// Bar and drop-down order: bar titles own the items below them.
inline constexpr MainMenuEntry kMainMenuEntries[] = {
    {true, " ~I~nfo  ", "About Bellnotes shareware                      ", menu_id::kInfo, 'I'},
    {false, " ~B~ellnotes 3.0 features ", "Information on Bellnotes 3.0   ", menu_id::kFeatures,
     'B'},
    {true, "  ~A~dd  ", "Add reminders                                  ", menu_id::kAdd, 'A'},
    {false, " ~X~-days ", "Reminds you for X number of days               ", menu_id::kAddXDays,
     'X'},
    {false, " ~O~ne-time ", "Reminds you once                             ", menu_id::kAddOneTime,
     'O'},
    {false, " ~Y~early ", "Reminds you once a year                        ", menu_id::kAddYearly,
     'Y'},
    {false, " ~M~onthly ", "Reminds you once a month                      ", menu_id::kAddMonthly,
     'M'},
    {false, " ~W~eekly ", "Reminds you once a week                       ", menu_id::kAddWeekly,
     'W'},
    {false, " ~D~aily ", "Reminds you everyday                           ", menu_id::kAddDaily,
     'D'},
    {true, "  ~D~elete  ", "Delete reminders                           ", menu_id::kDelete, 'D'},
    {false, " ~X~-days ", "Delete reminders only from X-DAYS category    ", menu_id::kDeleteXDays,
     'X'},
    {false, " ~O~ne-time ", "Delete reminders only from ONE-TIME category", menu_id::kDeleteOneTime,
     'O'},
    {false, " ~Y~early ", "Delete reminders only from YEARLY category    ", menu_id::kDeleteYearly,
     'Y'},
    {false, " ~M~onthly ", "Delete reminders only from MONTHLY category  ", menu_id::kDeleteMonthly,
     'M'},
    {false, " ~W~eekly ", "Delete reminders only from WEEKLY category    ", menu_id::kDeleteWeekly,
     'W'},
    {false, " ~D~aily ", "Delete reminders only from DAILY category      ", menu_id::kDeleteDaily,
     'D'},
    {false, " ~A~ll ", "Delete reminders from all categories             ", menu_id::kDeleteAll,
     'A'},
    {true, "  ~V~iew  ", "View reminders                               ", menu_id::kView, 'V'},
    {false, " ~X~-days ", "View reminders only from X-DAYS category      ", menu_id::kViewXDays,
     'X'},
    {false, " ~O~ne-time ", "View reminders only from ONE-TIME category  ", menu_id::kViewOneTime,
     'O'},
    {false, " ~Y~early ", "View reminders only from YEARLY category      ", menu_id::kViewYearly,
     'Y'},
    {false, " ~M~onthly ", "View reminders only from MONTHLY category    ", menu_id::kViewMonthly,
     'M'},
    {false, " ~W~eekly ", "View reminders only from WEEKLY category      ", menu_id::kViewWeekly,
     'W'},
    {false, " ~D~aily ", "View reminders only from DAILY category        ", menu_id::kViewDaily,
     'D'},
    {false, " ~A~ll ", "View reminders from all categories               ", menu_id::kViewAll, 'A'},
    {true, "  ~P~rint  ", "Print out reminders                         ", menu_id::kPrint, 'P'},
    {false, " ~X~-days ", "Print reminders only from X-DAYS category     ", menu_id::kPrintXDays,
     'X'},
    {false, " ~O~ne-time ", "Print reminders only from ONE-TIME category ", menu_id::kPrintOneTime,
     'O'},
    {false, " ~Y~early ", "Print reminders only from YEARLY category     ", menu_id::kPrintYearly,
     'Y'},
    {false, " ~M~onthly ", "Print reminders only from MONTHLY category   ", menu_id::kPrintMonthly,
     'M'},
    {false, " ~W~eekly ", "Print reminders only from WEEKLY category     ", menu_id::kPrintWeekly,
     'W'},
    {false, " ~D~aily ", "Print reminders only from DAILY category       ", menu_id::kPrintDaily,
     'D'},
    {false, " ~A~ll ", "Print reminders from all categories              ", menu_id::kPrintAll,
     'A'},
    {true, "  ~R~eport  ", "Create a report to screen or printer       ", menu_id::kReport, 'R'},
    {true, "  ~S~pecial  ", "Miscellaneous functions                   ", menu_id::kSpecial, 'S'},
    {false, " ~P~rinter setup ", "Print options                          ",
     menu_id::kPrinterOptions, 'P'},
    {false, " S~y~stem info ", "Get system information                   ", menu_id::kSystemInfo,
     'y'},
    {false, " Change ~D~ate ", "Change system date                       ", menu_id::kChangeDate,
     'D'},
    {false, " Change ~T~ime ", "Change system time                       ", menu_id::kChangeTime,
     'T'},
    {true, "  ~H~elp  ", "Get online-help                              ", menu_id::kHelp, 'H'},
    {true, "  ~E~xit", "Exit Bellnotes                                 ", menu_id::kExit, 'E'},
};

// Whether choosing entry `index` of `entries` must reach a handler: every
// drop-down item, and every bar title that owns no drop-down, except Exit,
// on which the command loop ends.
constexpr bool NeedsHandler(std::span<const MainMenuEntry> entries, std::size_t index) {
  const MainMenuEntry& entry = entries[index];
  if (entry.id == menu_id::kExit) return false;
  if (!entry.barTitle) return true;
  const bool ownsDropDown = index + 1 < entries.size() && !entries[index + 1].barTitle;
  return !ownsDropDown;
}

// The 41 entries in the pull-down menu's textual form, in bar and drop-down
// order.
const std::vector<std::string>& MainMenuTable();

// A new menu holding every entry of MainMenuTable.
std::unique_ptr<PulldownMenu> BuildMainMenu(Console& console);

}  // namespace bn

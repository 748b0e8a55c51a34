/*
 * Shows the main menu again and again and runs the handler of the chosen entry until exit is
 * chosen. The table kCommands joins each menu id to a function and a class letter, so one function
 * serves several entries. Two compile-time checks hold the table and the menu together.
 * RunCommandLoop obtains an id from the menu and passes it to DispatchCommand, which searches the
 * table.
 */
#include "app/CommandLoop.h"

#include <cstddef>
#include <iterator>

#include "app/Features.h"
#include "app/HelpFile.h"
#include "app/MainMenu.h"
#include "app/MainScreen.h"
#include "entry/EntryScreens.h"
#include "listing/DeleteEntries.h"
#include "listing/PrintListing.h"
#include "listing/PrinterOptionsScreen.h"
#include "listing/ViewEntries.h"
#include "platform/ui/Context.h"
#include "report/ReportDialog.h"
#include "sysutil/ChangeClock.h"
#include "sysutil/SystemInformation.h"

namespace bn {
namespace {

using Handler = void (*)(Context& context, char classLetter);

// All handlers share one signature so that they fit one table; those that work on no class ignore
// the letter.
struct Command {
  MenuCommandId id;
  Handler handler;
  char classLetter;  // the ReminderClass the handler works on, 0 for none
};

// This and the next two functions only adapt calls without a class letter to the Handler
// signature.
void Features(Context& context, char) {
  ShowFeatures(context.console);
}
void Help(Context& context, char) {
  ShowHelpFile(context);
}
void Report(Context& context, char) {
  RunReportDialog(context);
}

namespace id = menu_id;

// Rows are found by id, so their order does not matter. A new menu entry that needs a handler
// needs a row here, or the build stops at the checks below.
constexpr Command kCommands[] = {
    {id::kFeatures, Features, 0},
    {id::kAddXDays, RunEntryScreen, 'X'},
    {id::kAddOneTime, RunEntryScreen, 'O'},
    {id::kAddYearly, RunEntryScreen, 'Y'},
    {id::kAddMonthly, RunEntryScreen, 'M'},
    {id::kAddWeekly, RunEntryScreen, 'K'},
    {id::kAddDaily, RunEntryScreen, 'D'},
    {id::kDeleteXDays, DeleteEntries, 'X'},
    {id::kDeleteOneTime, DeleteEntries, 'O'},
    {id::kDeleteYearly, DeleteEntries, 'Y'},
    {id::kDeleteMonthly, DeleteEntries, 'M'},
    {id::kDeleteWeekly, DeleteEntries, 'K'},
    {id::kDeleteDaily, DeleteEntries, 'D'},
    {id::kDeleteAll, DeleteEntries, 'A'},  // all classes
    {id::kViewXDays, ViewEntries, 'X'},
    {id::kViewOneTime, ViewEntries, 'O'},
    {id::kViewYearly, ViewEntries, 'Y'},
    {id::kViewMonthly, ViewEntries, 'M'},
    {id::kViewWeekly, ViewEntries, 'K'},
    {id::kViewDaily, ViewEntries, 'D'},
    {id::kViewAll, ViewEntries, 'A'},
    {id::kPrintXDays, PrintListing, 'X'},
    {id::kPrintOneTime, PrintListing, 'O'},
    {id::kPrintYearly, PrintListing, 'Y'},
    {id::kPrintMonthly, PrintListing, 'M'},
    {id::kPrintWeekly, PrintListing, 'K'},
    {id::kPrintDaily, PrintListing, 'D'},
    {id::kPrintAll, PrintListing, 'A'},
    {id::kReport, Report, 0},
    {id::kPrinterOptions, [](Context& c, char) { PrinterOptionsScreen(c); }, 0},
    {id::kSystemInfo, [](Context& c, char) { ShowSystemInformation(c); }, 0},
    {id::kChangeDate, [](Context& c, char) { RunChangeDate(c); }, 0},
    {id::kChangeTime, [](Context& c, char) { RunChangeTime(c); }, 0},
    {id::kHelp, Help, 0},
};

// Counts instead of stopping at the first match, because a duplicate row would otherwise stay
// hidden: DispatchCommand would never reach the second.
constexpr int HandlersOf(MenuCommandId wanted) {
  int count = 0;
  for (const Command& command : kCommands) count += command.id == wanted ? 1 : 0;
  return count;
}

// Each entry that needs a handler has exactly one, and each of the others none.
constexpr bool EveryEntryHasItsHandler() {
  // Walks the menu, so it finds entries with too few or too many rows. An entry that needs no
  // handler but has one fails too, with 1 found against 0 wanted.
  for (std::size_t i = 0; i < std::size(kMainMenuEntries); ++i) {
    const int want = NeedsHandler(kMainMenuEntries, i) ? 1 : 0;
    if (HandlersOf(kMainMenuEntries[i].id) != want) return false;
  }
  return true;
}

// Each handler belongs to an entry of the menu.
constexpr bool EveryHandlerHasItsEntry() {
  // Walks the table instead, to find a row whose id the menu lacks; the check above never meets
  // such an id.
  for (const Command& command : kCommands) {
    bool found = false;
    for (const MainMenuEntry& entry : kMainMenuEntries) found = found || entry.id == command.id;
    if (!found) return false;
  }
  return true;
}

// Checked while compiling, so a mismatch cannot turn up later as a menu entry that does nothing.
static_assert(EveryEntryHasItsHandler(), "a main menu entry lacks its handler, or has two");
static_assert(EveryHandlerHasItsEntry(), "a handler's id is on no main menu entry");

constexpr int kCursorColumn = 25;
constexpr int kCursorRow = 15;

}  // namespace

// An id without a row is passed over silently. The exit entry relies on this, as it has no row in
// kCommands.
void DispatchCommand(Context& context, MenuCommandId id) {
  for (const Command& command : kCommands) {
    if (command.id == id) {
      command.handler(context, command.classLetter);
      return;
    }
  }
}

void RunCommandLoop(Context& context) {
  Console& console = context.console;
  for (;;) {
    // Handlers may have installed a hook of their own meanwhile.
    console.SetKeyHook(context.globalKeyHook);
    DrawMainScreen(console);
    MenuCommandId id;
    {
      // The block ends the menu's life before the handler runs; the id is declared outside it to
      // outlast the menu.
      const auto menu = BuildMainMenu(console);
      id = menu->Run(key::kEnter, 0, 0);
    }
    console.GetScreen().PlaceCursor(kCursorColumn, kCursorRow);
    DispatchCommand(context, id);
    // Tested after the dispatch, which does nothing for exit, so the cursor has been placed by
    // then as for any other choice.
    if (id == menu_id::kExit) return;
  }
}

// Coordinates count from 1, so the fill from 1,1 to the full width and height covers the whole
// screen. The cursor then goes to the top left corner.
void ClearExitScreen(Console& console) {
  Screen& s = console.GetScreen();
  s.FillArea(1, 1, Screen::kWidth, Screen::kHeight, 0, ' ');
  s.ClearTextArea();
  s.PlaceCursor(1, 1);
  s.SetTextColour(colour::kWhite);
}

}  // namespace bn

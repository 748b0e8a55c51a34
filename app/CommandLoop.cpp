#include "app/CommandLoop.h"

#include "app/Features.h"
#include "app/HelpFile.h"
#include "app/MainMenu.h"
#include "app/MainScreen.h"
#include "listing/DeleteEntries.h"
#include "listing/PrintListing.h"
#include "listing/PrinterOptionsScreen.h"
#include "listing/ViewEntries.h"
#include "platform/ui/Context.h"
#include "report/ReportDialog.h"
#include "entry/EntryScreens.h"
#include "sysutil/ChangeClock.h"
#include "sysutil/SystemInformation.h"

namespace bn {
namespace {

using Handler = void (*)(Context& context, char classLetter);

struct Command {
  MenuCommandId id;
  Handler handler;
  char classLetter;  // the ReminderClass the handler works on, 0 for none
};

void Features(Context& context, char) {
  ShowFeatures(context.console);
}
void Help(Context& context, char) {
  ShowHelpFile(context);
}
void Report(Context& context, char) {
  RunReportDialog(context);
}

// Ids 0, 10, 18, 26, 40, 50, 65 (cancel and the titles that own drop-downs)
// and 85 (the loop ends on it) have no row.
constexpr Command kCommands[] = {
    {menu_id::kFeatures, Features, 0},
    {20, RunEntryScreen, 'X'},  // Add: X-days
    {21, RunEntryScreen, 'O'},  // one-time
    {22, RunEntryScreen, 'Y'},  // yearly
    {23, RunEntryScreen, 'M'},  // monthly
    {24, RunEntryScreen, 'K'},  // weekly
    {25, RunEntryScreen, 'D'},  // daily
    {30, DeleteEntries, 'X'},   // Delete: X-days
    {31, DeleteEntries, 'O'},
    {32, DeleteEntries, 'Y'},
    {33, DeleteEntries, 'M'},
    {34, DeleteEntries, 'K'},
    {35, DeleteEntries, 'D'},
    {36, DeleteEntries, 'A'},  // all classes
    {41, ViewEntries, 'X'},    // View: X-days
    {42, ViewEntries, 'O'},
    {43, ViewEntries, 'Y'},
    {44, ViewEntries, 'M'},
    {45, ViewEntries, 'K'},
    {46, ViewEntries, 'D'},
    {47, ViewEntries, 'A'},   // all classes
    {51, PrintListing, 'X'},  // Print: X-days
    {52, PrintListing, 'O'},
    {53, PrintListing, 'Y'},
    {54, PrintListing, 'M'},
    {55, PrintListing, 'K'},
    {56, PrintListing, 'D'},
    {57, PrintListing, 'A'},  // all classes
    {menu_id::kReport, Report, 0},
    {menu_id::kPrinterOptions, [](Context& c, char) { PrinterOptionsScreen(c); }, 0},
    {menu_id::kSystemInfo, [](Context& c, char) { ShowSystemInformation(c); }, 0},
    {menu_id::kChangeDate, [](Context& c, char) { RunChangeDate(c); }, 0},
    {menu_id::kChangeTime, [](Context& c, char) { RunChangeTime(c); }, 0},
    {menu_id::kHelp, Help, 0},
};

constexpr int kCursorColumn = 25;
constexpr int kCursorRow = 15;

}  // namespace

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
      const auto menu = BuildMainMenu(console);
      id = menu->Run(key::kEnter, 0, 0);
    }
    console.GetScreen().PlaceCursor(kCursorColumn, kCursorRow);
    DispatchCommand(context, id);
    if (id == menu_id::kExit) return;
  }
}

void ClearExitScreen(Console& console) {
  Screen& s = console.GetScreen();
  s.FillArea(1, 1, Screen::kWidth, Screen::kHeight, 0, ' ');
  s.ClearTextArea();
  s.PlaceCursor(1, 1);
  s.SetTextColour(colour::kWhite);
}

}  // namespace bn

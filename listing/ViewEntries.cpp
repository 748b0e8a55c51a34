#include "listing/ViewEntries.h"

#include "listing/DisplayRows.h"
#include "listing/ListFurniture.h"
#include "listing/ReminderLines.h"
#include "platform/ui/ListWindow.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

const ListFurniture kFurniture{{
    {5, 23, 3, "Press <F5> to expand/contract window"},
    {5, 24, 3, "Press <F10> to exit "},
    {5, 25, 15, "View format :  Date \\ ( Time ) \\ Reminder "},
}};

const char* const kTitle = "   ENTRIES FROM FILE ";
constexpr Rect kListArea{1, 1, 80, 20};
constexpr Rect kListLimits{1, 1, 80, 25};  // F5 toggles to the full screen

}  // namespace

void ViewEntries(Context& context, char selection) {
  Screen& screen = context.console.GetScreen();
  // The rows need nothing of the file's bytes, which go before the list opens
  // and before the sort, which then works in the memory they held rather
  // than in fresh pages.
  ListRows rows = [&] {
    const ReminderLines file(context.File(kReminderFileName));
    screen.ClearTextArea();
    return CollectViewRows(file.Lines(), selection);
  }();
  rows.Sort();
  kFurniture.Draw(screen);
  ListWindow list(context.console,
                  ListWindowOptions{.title = kTitle, .area = kListArea, .limits = kListLimits});
  list.SetRows(rows.Views());
  list.Run();
}

}  // namespace bn

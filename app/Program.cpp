#include "app/Program.h"

#include "app/CommandLoop.h"
#include "app/GlobalKeyHook.h"
#include "app/TitleScreen.h"
#include "platform/os/InFlightFiles.h"
#include "platform/ui/Context.h"
#include "store/ReminderFile.h"

namespace bn {

int RunProgram(Context& context) {
  Console& console = context.console;
  // The title answers any key like every other: the hook comes after it.
  console.ClearKeyHook();
  ShowTitleScreen(console);
  console.GetScreen().CursorOn();
  // Left by a copy that was killed outright; OUTFILE itself is whole.
  RemoveAbandonedTempFiles(context.File(kReminderFileName));
  EnsureReminderFile(context.File(kReminderFileName));
  if (!context.globalKeyHook) context.globalKeyHook = MakeGlobalKeyHook(context);
  RunCommandLoop(context);
  ClearExitScreen(console);
  console.GetScreen().CursorOn();
  console.Refresh();
  return 0;
}

}  // namespace bn

/*
 * Turns two function keys into pop-up calls and binds that check to one context.
 */
#include "app/GlobalKeyHook.h"

#include "app/HelpFile.h"
#include "app/MonthTable.h"
#include "platform/ui/Context.h"

namespace bn {

void GlobalKeyHook(Context& context, KeyCode& code) {
  if (code == key::kF1) {
    ShowHelpFile(context);
  } else if (code == key::kF4) {
    ShowMonthTable(context.console);
  }
}

KeyHook MakeGlobalKeyHook(Context& context) {
  // Captured by reference: the context must outlive the hook.
  return [&context](KeyCode& code) { GlobalKeyHook(context, code); };
}

}  // namespace bn

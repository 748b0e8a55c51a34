#pragma once
// What the program's full-screen forms share (the six entry screens, the
// report dialog and the two clock screens): the blue frame, today's date and
// time on row 3, the message box at the foot, the form keys, and the error
// message with its beep.

#include <string_view>

#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "platform/ui/InputForm.h"

namespace bn {

// The double frame over the whole screen, white on blue, yellow on blue
// inside, with `title` centred on its top line. Frame and inside cover every
// cell: this is the clearing too.
void DrawFormFrame(Screen& screen, std::string_view title);

// Today's long date and the time on row 3, and the line on row 23 with
// "MESSAGE BOX" above it.
void DrawFormHeaderAndMessageBox(Context& context);

// The field box from column 2, row 5 to column 79, row 15, and the header and
// message box above.
void DrawFormScreenParts(Context& context);

// Down and Up (and as hot keys Right and Left) move, F10 finishes, Esc leaves.
void SetFormScreenKeys(InputForm& form);

// 220 Hz for 300 ms.
void ErrorBeep(Console& console);

// `text` at column 10, row 24 in yellow on blue; one key press read straight
// from the keyboard and dropped; then `width` spaces in its place.
void ShowFormMessage(Console& console, std::string_view text, int width);

// What the entry and clock screens say, after their beep, when they refuse
// the values: " ** ERROR **, CHECK ENTRIES!".
void ShowCheckEntries(Console& console);

}  // namespace bn

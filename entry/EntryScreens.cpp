/*
 * Runs the add-entry screens from one table, whose rows hold a letter, a title, the items, the
 * fixed texts and the messages after a save. RunEntryScreen finds the row for its letter and
 * repeats RunOnePass until the user leaves. A pass draws the frame, builds a new form, then runs,
 * reads and checks it until MakeEntry yields an entry, which is appended to the reminder file. The
 * row's letter also goes to MakeEntry, so it selects both the layout and the check.
 */
#include "entry/EntryScreens.h"

#include <string>
#include <vector>

#include "entry/EntryFields.h"
#include "platform/ui/FormScreen.h"
#include "platform/ui/PlacedText.h"
#include "platform/ui/ScreenColours.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr TextAttribute kInsideColour = screen_colour::kYellowOnBlue;
constexpr TextAttribute kFieldBoxText = screen_colour::kLightGreyOnRed;

// The width is set by hand, not measured: the text of kIsSaved has 38 characters and a width of
// 38, while kIsSaved39 pairs the same text with 39. Whoever changes a text must check its width
// too.
struct SavedMessage {
  const char* text;
  int width;  // of the spaces that erase it
};

struct EntryScreen {
  char letter;
  const char* title;
  std::vector<EntryItem> items;
  std::vector<PlacedText> texts;
  SavedMessage withTime;
  SavedMessage withoutTime;
};

constexpr SavedMessage kIsSaved{" ** ENTRY IS SAVED ** -> PRESS <ENTER>", 38};
constexpr SavedMessage kIsSavedWide{" ** ENTRY IS SAVED **  -> PRESS <ENTER>", 39};
constexpr SavedMessage kIsSaved39{" ** ENTRY IS SAVED ** -> PRESS <ENTER>", 39};
constexpr SavedMessage kWasSaved{" ** ENTRY WAS SAVED ** -> PRESS <ENTER>", 39};

constexpr PlacedText kOptional{8, 12, kFieldBoxText, "OPTIONAL"};
// Tied to the pool's positions: the two-character hour starts at column 8, so the colon falls on
// 10 and the minute starts at 11.
constexpr PlacedText kTimeColon{10, 13, kFieldBoxText, ":"};
constexpr PlacedText kMonthTableHint{50, 18, kInsideColour, "Press <F4> for \"Month Table\" "};

using EI = EntryItem;

const std::vector<EntryScreen>& Screens() {
  // Built on the first call and kept until the program ends, so the pointer ScreenFor returns
  // stays valid through all passes.
  static const std::vector<EntryScreen> screens = {
      {'X',
       " X-NUMBER OF DAYS: INPUT SCREEN ",
       {EI::kDate, EI::kEndingDate, EI::kReminder, EI::kSave, EI::kLeave},
       {{9, 6, kFieldBoxText, "STARTING"},
        {20, 7, kFieldBoxText, "TO"},
        {27, 6, kFieldBoxText, "ENDING"},
        kMonthTableHint},
       kIsSaved,
       kIsSaved},
      {'O',
       " ONE_TIME: INPUT SCREEN ",
       {EI::kDate, EI::kReminder, EI::kHour, EI::kMinute, EI::kAmPm, EI::kSave, EI::kLeave},
       {kOptional, kTimeColon, kMonthTableHint},
       kIsSaved,
       kIsSaved},
      {'Y',
       " YEARLY: INPUT SCREEN ",
       {EI::kMonth, EI::kDay, EI::kReminder, EI::kHour, EI::kMinute, EI::kAmPm, EI::kSave,
        EI::kLeave},
       {kOptional, kTimeColon, {11, 7, kFieldBoxText, "/"}, kMonthTableHint},
       kIsSavedWide,
       kIsSavedWide},
      {'M',
       " MONTHLY: INPUT SCREEN ",
       {EI::kDayOfMonth, EI::kReminder, EI::kHour, EI::kMinute, EI::kAmPm, EI::kSave, EI::kLeave},
       {kOptional, kTimeColon},
       kIsSavedWide,
       kIsSavedWide},
      {'K',
       " WEEKLY: INPUT SCREEN ",
       {EI::kWeekday, EI::kReminder, EI::kHour, EI::kMinute, EI::kAmPm, EI::kSave, EI::kLeave},
       {kOptional, kTimeColon},
       kIsSaved,
       kIsSaved39},
      {'D',
       " DAILY: INPUT SCREEN ",
       {EI::kReminder, EI::kHour, EI::kMinute, EI::kAmPm, EI::kSave, EI::kLeave},
       {kOptional, kTimeColon},
       kIsSaved,
       kWasSaved},
  };
  return screens;
}

const EntryScreen* ScreenFor(char letter) {
  for (const EntryScreen& screen : Screens()) {
    if (screen.letter == letter) return &screen;
  }
  return nullptr;
}

// One pass on a freshly drawn, empty screen. True when an entry was saved
// (the screen starts again), false when the user left.
bool RunOnePass(Context& context, const EntryScreen& layout) {
  Console& console = context.console;
  Screen& screen = console.GetScreen();
  DrawFormFrame(screen, layout.title);
  // Local to the pass: the pointers in `fields` must not outlive it, and the next pass starts with
  // empty fields because it makes a new form.
  InputForm form(console);
  const EntryFields fields = BuildEntryFields(context, form, layout.items);
  WriteTexts(screen, layout.texts);

  // Going round again reuses the same form, which is why a refused entry keeps what the user
  // typed.
  for (;;) {
    if (form.Run() != kFormFinish) return false;  // Leave
    const EntryInput input = fields.Read();
    if (const auto entry = MakeEntry(layout.letter, input)) {
      AppendReminderEntry(context.File(kReminderFileName), *entry);
      // The wording can depend on the time: the daily screen shows kIsSaved for an entry flagged
      // "T" and kWasSaved for one without.
      const SavedMessage& saved = entry->timeFlag == "T" ? layout.withTime : layout.withoutTime;
      ShowFormMessage(console, saved.text, saved.width);
      return true;
    }
    ErrorBeep(console);
    ShowCheckEntries(console);
  }
}

}  // namespace

void RunEntryScreen(Context& context, char classLetter) {
  const EntryScreen* layout = ScreenFor(classLetter);
  if (layout == nullptr) return;
  while (RunOnePass(context, *layout)) {
  }
}

}  // namespace bn

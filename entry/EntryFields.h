#pragma once
// The pool of items the six entry screens take their fields from. Each
// screen names the items it uses, in its visiting order; BuildEntryFields
// adds them afresh to the screen's form with their positions, labels, hints
// and limits.

#include <vector>

#include "platform/ui/Context.h"
#include "platform/ui/InputForm.h"
#include "entry/EntryChecks.h"

namespace bn {

enum class EntryItem {
  kDate,
  kEndingDate,
  kWeekday,
  kMonth,
  kDay,
  kDayOfMonth,
  kReminder,
  kHour,
  kMinute,
  kAmPm,
  kSave,
  kLeave,
};

// The items one screen took from the pool; the others stay null.
struct EntryFields {
  DateField* date = nullptr;
  DateField* endingDate = nullptr;
  TextField* weekday = nullptr;
  PictureField* month = nullptr;
  PictureField* day = nullptr;
  PictureField* dayOfMonth = nullptr;
  TextField* reminder = nullptr;
  PictureField* hour = nullptr;
  PictureField* minute = nullptr;
  PictureField* amPm = nullptr;

  // The values for the checks; a missing item reads as empty (a date as
  // 01/01/1980).
  EntryInput Read() const;
};

// Called after the screen drew its titled frame: draws the field box, the
// message line and today's date and time, adds `items` to `form` with the
// entry screens' form keys and hot keys, and installs the program's global
// key hook again.
EntryFields BuildEntryFields(Context& context, InputForm& form,
                             const std::vector<EntryItem>& items);

}  // namespace bn

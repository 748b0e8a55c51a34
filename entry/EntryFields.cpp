/*
 * Turns a list of items into live fields on a form and reads them back. A constant table gives
 * each item its kind, place and wording; BuildEntryFields looks each one up, has the form make the
 * matching field and leaves its address in that item's slot of EntryFields. Read follows those
 * pointers, so it can be called after each run of the form, but only while the form's fields
 * exist. Buttons get no slot, as no value is read from them.
 */
#include "entry/EntryFields.h"

#include "platform/ui/FormScreen.h"

namespace bn {
namespace {

enum class Kind { kDate, kText, kPicture, kButton };

struct PoolEntry {
  EntryItem item;
  Kind kind;
  int x, y;
  // Only the text case of BuildEntryFields uses this number; the 10 of the dates and the 2 of the
  // pictures never reach the form.
  int width;  // text fields: also their length limit
  const char* label;
  const char* hint;
  const char* picture;  // picture fields; the caption of buttons
  const char* allowed;
  // Handed to the form with the button: RunOnePass goes on to save when the form ends with
  // kFormFinish and leaves on any other result.
  int action;  // buttons
  char altLetter;
};

// The whole pool, as every screen shares it.
const PoolEntry kPool[] = {
    {EntryItem::kDate, Kind::kDate, 8, 7, 10, "DATE",
     " Date format must be in MM/DD/YYYY -(Month/Day/Year)", "", "", 0, 0},
    {EntryItem::kEndingDate, Kind::kDate, 25, 7, 10, "",
     " Ending date - Date Format must be in MM/DD/YYYY", "", "", 0, 0},
    {EntryItem::kWeekday, Kind::kText, 16, 7, 19, "DAY OF WEEK",
     "Enter in day of week.  Ex: Sunday,Friday,...", "", "", 0, 0},
    {EntryItem::kMonth, Kind::kPicture, 9, 7, 2, "MM/DD", "Enter in month   ( 01-12 )", "##", "", 0,
     0},
    {EntryItem::kDay, Kind::kPicture, 12, 7, 2, "", "Enter in day  ( 01-31 )", "##", "", 0, 0},
    {EntryItem::kDayOfMonth, Kind::kPicture, 11, 7, 2, "DAY", "Enter in day of month  ( 01-31 )",
     "##", "", 0, 0},
    {EntryItem::kReminder, Kind::kText, 12, 9, 65, "REMINDER", " Enter in your reminder", "", "", 0,
     0},
    {EntryItem::kHour, Kind::kPicture, 8, 13, 2, "TIME", "Enter in hour  (01-12)", "##", "", 0, 0},
    {EntryItem::kMinute, Kind::kPicture, 11, 13, 2, "", "Enter in minute (00-59)", "##", "", 0, 0},
    {EntryItem::kAmPm, Kind::kPicture, 15, 13, 2, "", " PM or AM ", "**", "AMP", 0, 0},
    {EntryItem::kSave, Kind::kButton, 12, 18, 0, "", " Save entry ", " ~S~ave ", "", kFormFinish,
     'S'},
    {EntryItem::kLeave, Kind::kButton, 30, 18, 0, "",
     "Leave this session without save and return to Main Menu", " ~L~eave ", "", kFormEscape, 'L'},
};

const PoolEntry& PoolEntryFor(EntryItem item) {
  for (const PoolEntry& entry : kPool) {
    if (entry.item == item) return entry;
  }
  // An item without a row would get the kDate row and so a date field, which SetSlot would file
  // under endingDate: add the row together with the enum value.
  return kPool[0];  // every item is in the pool
}

void SetSlot(EntryFields& fields, EntryItem item, DateField& field) {
  (item == EntryItem::kDate ? fields.date : fields.endingDate) = &field;
}

void SetSlot(EntryFields& fields, EntryItem item, TextField& field) {
  (item == EntryItem::kWeekday ? fields.weekday : fields.reminder) = &field;
}

void SetSlot(EntryFields& fields, EntryItem item, PictureField& field) {
  switch (item) {
    case EntryItem::kMonth:
      fields.month = &field;
      break;
    case EntryItem::kDay:
      fields.day = &field;
      break;
    case EntryItem::kDayOfMonth:
      fields.dayOfMonth = &field;
      break;
    case EntryItem::kHour:
      fields.hour = &field;
      break;
    case EntryItem::kMinute:
      fields.minute = &field;
      break;
    // Meant for kAmPm; a new picture item needs its own case, or its field would take the place of
    // the one in amPm.
    default:
      fields.amPm = &field;
      break;
  }
}

template <typename Field>
std::string TextOf(const Field* field) {
  // The null test lets Read serve every screen, whichever items it took.
  return field ? field->Text() : std::string();
}

}  // namespace

EntryInput EntryFields::Read() const {
  EntryInput input;
  if (date) input.date = date->Value();
  if (endingDate) input.endingDate = endingDate->Value();
  input.weekday = TextOf(weekday);
  input.month = TextOf(month);
  input.day = TextOf(day);
  input.dayOfMonth = TextOf(dayOfMonth);
  input.reminder = TextOf(reminder);
  input.hour = TextOf(hour);
  input.minute = TextOf(minute);
  input.amPm = TextOf(amPm);
  return input;
}

EntryFields BuildEntryFields(Context& context, InputForm& form,
                             const std::vector<EntryItem>& items) {
  DrawFormScreenParts(context);
  EntryFields fields;
  for (const EntryItem item : items) {
    const PoolEntry& e = PoolEntryFor(item);
    const FieldPlace place{e.x, e.y, e.label, e.hint};
    switch (e.kind) {
      case Kind::kDate:
        SetSlot(fields, item, form.AddDateField(place));
        break;
      case Kind::kText:
        // The width goes in twice, as size and as length limit: 65 for the reminder, 19 for the
        // weekday.
        SetSlot(fields, item, form.AddTextField(place, e.width, static_cast<std::size_t>(e.width)));
        break;
      case Kind::kPicture:
        SetSlot(fields, item, form.AddPictureField(place, e.picture, e.allowed));
        break;
      case Kind::kButton:
        form.AddButton(e.x, e.y, e.picture, e.action, key::Alt(e.altLetter), e.hint);
        break;
    }
  }
  SetFormScreenKeys(form);
  // With no hook in the context, the console's current one is left alone.
  if (context.globalKeyHook) context.console.SetKeyHook(context.globalKeyHook);
  return fields;
}

}  // namespace bn

#pragma once
// The checks the six entry screens apply on Save, and the OUTFILE lines they
// build, as functions of the texts and dates the form holds: no screen, no
// file. RunEntryScreen (entry/EntryScreens.h) reads the form into an
// EntryInput and appends what MakeEntry returns.

#include <optional>
#include <string>
#include <string_view>

#include "platform/date/DateServices.h"
#include "store/ReminderEntry.h"

namespace bn {

enum class TimeStatus { kTimeAbsent, kTimePresent, kTimeInvalid };

struct CheckedTime {
  TimeStatus status = TimeStatus::kTimeAbsent;
  std::string hour;    // with kTimePresent: the 24-hour hour text (To24HourText)
  std::string minute;  // with kTimePresent: as typed
};

// All three fields empty: absent. All three filled with exactly "AM" or
// "PM", an hour of exactly two digits 01-12 and a minute of exactly two
// digits 00-59: present, the hour turned to the 24-hour clock. Anything
// else is invalid.
CheckedTime CheckTimeFields(std::string_view hour, std::string_view minute, std::string_view amPm);

// The weekly screen's normalisation: at most 9 characters, every capital
// made small, then the first small letter of each word made capital (a
// space after a word starts the next one), at most 9 characters again.
std::string NormaliseWeekday(std::string_view text);
// One of "Sunday" .. "Saturday", exactly.
bool IsWeekdayName(std::string_view name);

// Exactly two digits whose value is in [min, max].
bool IsTwoDigitValue(std::string_view text, int min, int max);

// What the entry form holds when Save is chosen. Dates are the date fields'
// values (an empty field reads as 01/01/1980); texts are as typed.
struct EntryInput {
  JulianDay date = kJulian01011980;        // one-time date, X-days start
  JulianDay endingDate = kJulian01011980;  // X-days end
  std::string weekday;
  std::string month;
  std::string day;
  std::string dayOfMonth;
  std::string reminder;
  std::string hour;
  std::string minute;
  std::string amPm;
};

// The entry of class `classLetter` (X, O, Y, M, K or D) when every check of
// its screen passes; nothing when one fails or the letter is no entry class.
std::optional<ReminderEntry> MakeEntry(char classLetter, EntryInput input);

}  // namespace bn

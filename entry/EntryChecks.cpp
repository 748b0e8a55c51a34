/*
 * Turns what an entry form holds into one reminder line, or into nothing when a check fails.
 * MakeEntry picks the checks by class letter and builds the date key, Timed adds the time check,
 * and MakeLine lays out the columns. No state is kept between calls.
 */
#include "entry/EntryChecks.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::size_t kWeekdayLength = 9;  // "Wednesday", the longest name
constexpr const char* kNoTime = "    ";

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Columns 1 and 22-25 from the time check; the date key padded to its width.
ReminderEntry MakeLine(char classLetter, std::string dateKey, const CheckedTime& time,
                       std::string text) {
  // Matching relies on this padding: the scan takes an O key only when 11 spaces follow its 8 date
  // characters, and compares K keys with padded names.
  dateKey.resize(kDateKeyWidth, ' ');
  const bool timed = time.status == TimeStatus::kTimePresent;
  return ReminderEntry{timed ? "T" : " ", std::string(1, classLetter), std::move(dateKey),
                       timed ? time.hour + time.minute : kNoTime, std::move(text)};
}

std::string CompactDate(JulianDay day) {
  return CompactDateText(JulianToDateText(day));
}

// Expects a date key the caller has already checked. An absent time passes and leaves blanks; an
// invalid one rejects the entry. The reminder is moved out of the input.
std::optional<ReminderEntry> Timed(char classLetter, std::string dateKey, EntryInput& input) {
  const CheckedTime time = CheckTimeFields(input.hour, input.minute, input.amPm);
  if (time.status == TimeStatus::kTimeInvalid) return std::nullopt;
  return MakeLine(classLetter, std::move(dateKey), time, std::move(input.reminder));
}

}  // namespace

CheckedTime CheckTimeFields(std::string_view hour, std::string_view minute, std::string_view amPm) {
  if (hour.empty() && minute.empty() && amPm.empty()) return {TimeStatus::kTimeAbsent, {}, {}};
  const bool marker = amPm == "AM" || amPm == "PM";
  if (marker && IsTwoDigitValue(hour, 1, 12) && IsTwoDigitValue(minute, 0, 59)) {
    return {TimeStatus::kTimePresent, To24HourText(hour, amPm), std::string(minute)};
  }
  return {TimeStatus::kTimeInvalid, {}, {}};
}

std::string NormaliseWeekday(std::string_view text) {
  // Cut before any check, so "Wednesdays" becomes "Wednesday" and passes IsWeekdayName.
  std::string name(text.substr(0, kWeekdayLength));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Stays true until a letter is raised, so leading blanks or digits don't use it up: "3rd day"
  // becomes "3Rd Day".
  bool wordStart = true;
  for (char& c : name) {
    if (wordStart && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      wordStart = false;
    } else if (!wordStart && c == ' ') {
      wordStart = true;
    }
  }
  name.resize(std::min(name.size(), kWeekdayLength));
  return name;
}

bool IsWeekdayName(std::string_view name) {
  return std::any_of(kWeekdayNames.begin(), kWeekdayNames.end(),
                     [name](const char* weekday) { return name == weekday; });
}

bool IsTwoDigitValue(std::string_view text, int min, int max) {
  // The length test comes first so that both indexes are in range; "7" and "007" fail here.
  if (text.size() != 2 || !IsAsciiDigit(text[0]) || !IsAsciiDigit(text[1])) return false;
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  return value >= min && value <= max;
}

std::optional<ReminderEntry> MakeEntry(char classLetter, EntryInput input) {
  switch (classLetter) {
    case 'X':
      // Signed comparison: the start must lie strictly before the end.
      if (input.date >= input.endingDate) return std::nullopt;
      // The default CheckedTime means absent, so the form's time fields are ignored for this
      // class.
      return MakeLine('X', CompactDate(input.date) + "-" + CompactDate(input.endingDate),
                      CheckedTime{}, std::move(input.reminder));
    case 'O':
      return Timed('O', CompactDate(input.date), input);
    case 'Y':
      if (!IsTwoDigitValue(input.month, 1, 12) || !IsTwoDigitValue(input.day, 1, 31)) {
        return std::nullopt;
      }
      // Month "03" and day "07" give the key "0307", the four digits the scan looks up.
      return Timed('Y', input.month + input.day, input);
    case 'M':
      if (!IsTwoDigitValue(input.dayOfMonth, 1, 31)) return std::nullopt;
      return Timed('M', input.dayOfMonth, input);
    case 'K': {
      const std::string name = NormaliseWeekday(input.weekday);
      if (!IsWeekdayName(name)) return std::nullopt;
      return Timed('K', name, input);
    }
    case 'D':
      // Only this class demands reminder text; its empty key is padded to all blanks.
      if (input.reminder.empty()) return std::nullopt;
      return Timed('D', {}, input);
    default:
      return std::nullopt;
  }
}

}  // namespace bn

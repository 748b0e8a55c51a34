#include "store/TimeConversions.h"

#include <array>

#include "store/NumericText.h"

namespace bn {
namespace {

constexpr int kNoon = 12;
constexpr int kLastHourOfDay = 23;

struct AfternoonHour {
  std::string_view hourText;
  std::string_view pmHour;
};

// Both spellings of the one-digit hours: the entry screens pass two digits,
// the time setting screen may pass one.
constexpr std::array<AfternoonHour, 20> kAfternoonHours{{
    {"01", "13"}, {"1", "13"},  {"02", "14"}, {"2", "14"},  {"03", "15"},
    {"3", "15"},  {"04", "16"}, {"4", "16"},  {"05", "17"}, {"5", "17"},
    {"06", "18"}, {"6", "18"},  {"07", "19"}, {"7", "19"},  {"08", "20"},
    {"8", "20"},  {"09", "21"}, {"9", "21"},  {"10", "22"}, {"11", "23"},
}};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

}  // namespace

std::size_t Format12HourTime(std::string_view storedTime, char* out, bool& pm) {
  // Two characters hold at most a sign and a digit or two digits, so the
  // hour stays within -9..99 and its text within two characters. Two digits,
  // what the program itself writes, need no general reading.
  const bool twoDigits = storedTime.size() >= 2 && IsDigit(storedTime[0]) && IsDigit(storedTime[1]);
  int hour = twoDigits ? (storedTime[0] - '0') * 10 + (storedTime[1] - '0')
                       : NumericTextValue(Piece(storedTime, 0, 2));
  pm = false;
  if (hour == 0) {
    hour = kNoon;
  } else if (hour == kNoon) {
    pm = true;
  } else if (hour > kNoon && hour <= kLastHourOfDay) {
    hour -= kNoon;
    pm = true;
  } else if (hour > kLastHourOfDay) {
    pm = true;
  }
  std::size_t n = 0;
  if (hour < 0) {
    out[n++] = '-';
    hour = -hour;
  }
  if (hour >= 10) out[n++] = static_cast<char>('0' + hour / 10);
  out[n++] = static_cast<char>('0' + hour % 10);
  out[n++] = ':';
  for (const char c : Piece(storedTime, 2, 2)) out[n++] = c;
  return n;
}

TwelveHourTime To12HourTime(std::string_view storedTime) {
  char text[kTwelveHourTextMax];
  TwelveHourTime result;
  result.text.assign(text, Format12HourTime(storedTime, text, result.pm));
  return result;
}

std::string To24HourText(std::string_view hourText, std::string_view amPmText) {
  if (amPmText == "AM") return hourText == "12" ? std::string("00") : std::string(hourText);
  if (amPmText == "PM") {
    for (const AfternoonHour& row : kAfternoonHours) {
      if (row.hourText == hourText) return std::string(row.pmHour);
    }
  }
  return std::string(hourText);
}

}  // namespace bn

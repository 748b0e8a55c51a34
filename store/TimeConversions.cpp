#include "store/TimeConversions.h"

#include <array>
#include <charconv>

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
    {"01", "13"}, {"1", "13"}, {"02", "14"}, {"2", "14"}, {"03", "15"}, {"3", "15"},
    {"04", "16"}, {"4", "16"}, {"05", "17"}, {"5", "17"}, {"06", "18"}, {"6", "18"},
    {"07", "19"}, {"7", "19"}, {"08", "20"}, {"8", "20"}, {"09", "21"}, {"9", "21"},
    {"10", "22"}, {"11", "23"},
}};

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

}  // namespace

TwelveHourTime To12HourTime(std::string_view storedTime) {
  int hour = NumericTextValue(Piece(storedTime, 0, 2));
  bool pm = false;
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
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), hour).ptr;
  TwelveHourTime result;
  result.text.assign(digits.data(), end);
  result.text += ':';
  result.text += Piece(storedTime, 2, 2);
  result.pm = pm;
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

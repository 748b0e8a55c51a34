#include "icalendar/ZonedTime.h"

#include <ctime>
#include <string>

namespace bn {
namespace {

constexpr JulianDay kJulian01011970 = 2440588;
constexpr std::int64_t kSecondsPerDay = 86400;

bool IsInYears(int year) {
  return year >= kFirstImportYear && year <= kLastImportYear;
}

}  // namespace

const icaltimezone* FindZone(icalcomponent* calendar, std::string_view tzid) {
  const std::string name(tzid);
  if (calendar != nullptr) {
    if (icaltimezone* own = icalcomponent_get_timezone(calendar, name.c_str())) return own;
  }
  if (icaltimezone* known = icaltimezone_get_builtin_timezone_from_tzid(name.c_str())) return known;
  // A vendor's prefix ends where a location libical knows begins.
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    if (icaltimezone* known = icaltimezone_get_builtin_timezone(name.c_str() + slash + 1)) {
      return known;
    }
  }
  if (name == "UTC" || name == "Z" || name == "GMT") return icaltimezone_get_utc_timezone();
  return icaltimezone_get_builtin_timezone(name.c_str());
}

bool IsRealTime(const icaltimetype& time) {
  if (!IsInYears(time.year) || !IsValidDate(time.month, time.day, time.year)) return false;
  if (time.is_date) return true;
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
         time.second >= 0 && time.second <= 60;
}

std::int64_t InstantOf(const icaltimetype& wall, const icaltimezone* zone) {
  const std::int64_t days = DateToJulian(wall.month, wall.day, wall.year) - kJulian01011970;
  std::int64_t seconds = days * kSecondsPerDay;
  if (!wall.is_date) seconds += wall.hour * 3600 + wall.minute * 60 + wall.second;
  if (zone != nullptr && zone != icaltimezone_get_utc_timezone()) {
    icaltimetype probe = wall;
    int daylight = 0;
    seconds -= icaltimezone_get_utc_offset(const_cast<icaltimezone*>(zone), &probe, &daylight);
  }
  return seconds;
}

std::optional<LocalMoment> ToLocal(const icaltimetype& wall, const icaltimezone* zone) {
  if (!IsRealTime(wall)) return std::nullopt;
  const JulianDay day = DateToJulian(wall.month, wall.day, wall.year);
  if (wall.is_date) return LocalMoment{day, {}};
  if (zone == nullptr) return LocalMoment{day, wall.hour * 60 + wall.minute};
  const auto seconds = static_cast<std::time_t>(InstantOf(wall, zone));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  const int year = local.tm_year + 1900;
  if (!IsInYears(year)) return std::nullopt;
  return LocalMoment{DateToJulian(local.tm_mon + 1, local.tm_mday, year),
                     local.tm_hour * 60 + local.tm_min};
}

}  // namespace bn

#pragma once
// Shared by the iCalendar tests: calendars read back with libical, and a
// process time zone set for one test.

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "icalendar/IcalComponent.h"
#include "store/JoinedLines.h"

namespace bn::icaltest {

// Each of the lines, without its line end.
inline std::vector<std::string> Strings(const JoinedLines& lines) {
  std::vector<std::string> out;
  lines.ForEach([&](std::string_view line) { out.emplace_back(line); });
  return out;
}

inline IcalComponent Parse(const std::string& text) {
  return IcalComponent(icalparser_parse_string(text.c_str()));
}

// TZ for the lifetime of the object, as the process's local time.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace bn::icaltest

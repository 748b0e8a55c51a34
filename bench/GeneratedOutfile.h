/*
 * Builds a reminder file in memory as one string, its lines ended by CR LF. For each line one roll
 * picks the kind of entry, then small lambdas draw its key, time and text. They all share one
 * generator, so a draw added or moved changes the lines after it and makes new figures
 * incomparable with old ones.
 */
#pragma once
// The generated OUTFILE the due report's benchmarks run over, shared so that
// their figures stand side by side.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "platform/date/DateServices.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

namespace bn {

inline std::string Two(int v) {
  const char digits[] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
  return std::string(digits, 2);
}

// Cuts as well as pads: text longer than `width` loses its end, so the fields after it stay in
// their columns.
inline std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// An OUTFILE of `count` reminders: about 60 % one-time over 1990-2030, 5 %
// X-days spans of 1 to 60 days, 15 % yearly, 10 % monthly, 5 % weekly, 1 %
// daily, the rest holidays and malformed lines; texts of about 30 characters,
// half of the entries with a time.
inline std::string GenerateOutfile(std::size_t count, unsigned seed) {
  static const char* const kWords[] = {"call",   "dentist", "pay",   "rent", "meeting",  "with",
                                       "team",   "buy",     "milk",  "car",  "service",  "doctor",
                                       "review", "report",  "lunch", "mom",  "birthday", "gym"};
  static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const JulianDay first = DateToJulian(1, 1, 1990), last = DateToJulian(12, 31, 2030);
  auto compact = [&](JulianDay jd) { return CompactDateText(JulianToDateText(jd)); };
  // Words are added up to at least 26 characters, then three digits, which gives 29 to 37 in all.
  auto text = [&]() {
    std::string t;
    while (t.size() < 26) t += std::string(kWords[pick(0, 17)]) + " ";
    return t + std::to_string(pick(100, 999));
  };
  auto timed = [&](std::string_view cls, const std::string& key) {
    const bool hasTime = pick(0, 1) == 0;
    // Four blanks stand in for a missing time, so the text starts in the same column either way.
    const std::string time = hasTime ? Two(pick(0, 23)) + Two(pick(0, 59)) : "    ";
    return std::string(hasTime ? "T" : " ") + std::string(cls) + Padded(key, kDateKeyWidth) + time +
           text();
  };
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    // The limits below are running totals: a roll of 63 falls in 60 to 64, the 5 % of spans.
    const int roll = pick(0, 99);
    std::string line;
    if (roll < 60) {
      line = timed("O", compact(pick(first, last)));
    } else if (roll < 65) {
      const JulianDay from = pick(first, last);
      // Both ends count, so an offset of 0 is a one-day span and 59 a span of 60; a late start can
      // end in 2031.
      line = " X" + Padded(compact(from) + "-" + compact(from + pick(0, 59)), kDateKeyWidth) +
             "    " + text();
    } else if (roll < 80) {
      const JulianDay jd = pick(first, last);
      line = timed("Y", compact(jd).substr(0, 4));
    } else if (roll < 90) {
      line = timed("M", Two(pick(1, 31)));
    } else if (roll < 95) {
      line = timed("K", kWeekdays[pick(0, 6)]);
    } else if (roll < 96) {
      line = timed("D", "");
    } else if (roll < 98) {
      // Needs at least 18 default lines, taken whole with their own columns.
      line = DefaultHolidayLines()[static_cast<std::size_t>(pick(0, 17))];
    } else {
      // Malformed in four ways: an empty line, a lower-case class, a weekday key not padded to its
      // width, and a span with a letter in one date and February 31 as the other.
      switch (pick(0, 3)) {
        case 0:
          line = "";
          break;
        case 1:
          line = timed("o", compact(pick(first, last)));
          break;
        case 2:
          line = " K" + std::string(kWeekdays[pick(0, 6)]) + "  " + text();
          break;
        default:
          line = " X1x011993-0231199" + std::to_string(pick(0, 9));
          break;
      }
    }
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace bn

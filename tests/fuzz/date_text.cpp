// The readers of date and time texts, on any text: nothing they do may be
// undefined, and what they accept must survive a round trip. Input: one byte
// picks a day count for AddDaysToDateText (as far as a report reaches), the
// rest is the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date/DateServices.h"
#include "store/NumericText.h"
#include "store/TimeConversions.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::int32_t kDayStep = 400;  // 0 .. 255 x 400: beyond the 100,000 days of a report

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bn;
  if (size < 1) return 0;
  const std::int32_t days = data[0] * kDayStep;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const JulianDay jd = DateTextToJulian(text);
  const std::string shown = JulianToDateText(jd);
  if (IsValidDateText(text)) {
    // A real date reads back as the same day, in the form the program writes.
    FUZZ_CHECK(IsValidDateText(shown));
    FUZZ_CHECK(DateTextToJulian(shown) == jd);
    FUZZ_CHECK(CompactDateText(shown).size() == 8);
    FUZZ_CHECK(DateTextDayOfWeek(text) == JulianDayOfWeek(jd));
    // Past 9999 a year has five digits, which no date text holds.
    if (jd + days <= DateToJulian(12, 31, 9999)) {
      FUZZ_CHECK(DateTextToJulian(AddDaysToDateText(shown, kForm1, days)) == jd + days);
    }
    LongDateText(jd);
  }
  CompactDateText(text);
  NumericTextValue(text);

  // The stored time field is four characters; both forms of the 12-hour
  // time agree on every one.
  const std::string_view stored = text.substr(0, 4);
  const TwelveHourTime twelve = To12HourTime(stored);
  char out[kTwelveHourTextMax];
  bool pm = false;
  const std::size_t length = Format12HourTime(stored, out, pm);
  FUZZ_CHECK(length <= kTwelveHourTextMax);
  FUZZ_CHECK(twelve.text == std::string_view(out, length) && twelve.pm == pm);
  const std::size_t split = text.find(' ');
  if (split != std::string_view::npos) To24HourText(text.substr(0, split), text.substr(split + 1));
  return 0;
}

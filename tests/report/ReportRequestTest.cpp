// The dialog's rules for its three fields: when a request is refused, which
// day it starts on and how many days it covers.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/date/DateServices.h"
#include "report/ReportRequest.h"

namespace bn {
namespace {

struct RequestCase {
  const char* scenario;
  const char* start;  // "" for an empty field
  long days;          // 0 for an empty field
  const char* end;
  bool refused;
  const char* firstDay;
  std::int32_t dayCount;
  const char* lastDay;  // as the run's header names it
};
void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << c.scenario;
}

const RequestCase kCases[] = {
    {"three days from a start", "01/05/1992", 3, "", false, "01/05/1992", 3, "01/07/1992"},
    {"an ending date across the month end", "01/30/1992", 0, "02/02/1992", false, "01/30/1992", 4,
     "02/02/1992"},
    {"the number of days wins over the ending date", "01/05/1992", 3, "02/02/1992", false,
     "01/05/1992", 3, "01/07/1992"},
    {"a start after the end reports no day", "02/02/1992", 0, "01/30/1992", false, "02/02/1992", -2,
     "01/30/1992"},
    {"all fields empty: the single day 01/01/1980", "", 0, "", false, "01/01/1980", 1,
     "01/01/1980"},
    {"empty start, end before 1980", "", 0, "12/31/1979", true, "", 0, ""},
    {"empty start, end before 1980, with a number of days", "", 5, "12/31/1979", true, "", 0, ""},
    {"01/01/1980 typed reads as an empty start", "01/01/1980", 0, "12/31/1979", true, "", 0, ""},
    {"empty start, end after 1980", "", 0, "01/03/1980", false, "01/01/1980", 3, "01/03/1980"},
    {"a span over 32,767 days does not wrap", "01/01/1900", 0, "12/31/1999", false, "01/01/1900",
     36524, "12/31/1999"},
    {"a span of several thousand years", "01/01/1000", 0, "12/31/9999", false, "01/01/1000",
     3287182, "12/31/9999"},
    {"a period is cut at 12/31/9999", "12/25/9999", 30, "", false, "12/25/9999", 7, "12/31/9999"},
};

class ReportRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ReportRequestTest, FieldsMakeTheRequest) {
  const RequestCase& c = GetParam();
  // The date fields hand over DateTextToJulian of their text: 01/01/1980 when
  // empty.
  const auto request = MakeReportRequest(DateTextToJulian(c.start), c.days, DateTextToJulian(c.end),
                                         ReportDestination::kPrinter);
  ASSERT_EQ(!request.has_value(), c.refused);
  if (c.refused) return;
  EXPECT_EQ(request->startDateText, c.firstDay);
  EXPECT_EQ(request->dayCount, c.dayCount);
  EXPECT_EQ(request->destination, ReportDestination::kPrinter);
  EXPECT_EQ(ReportEndDateText(*request), c.lastDay);
}

INSTANTIATE_TEST_SUITE_P(Rules, ReportRequestTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace bn

// The import's own walk over a calendar's text: folded lines joined the way
// iCalendar folds them, BEGIN and END found in any case, and the checks that
// refuse a text (a line too long, a NUL byte) wherever in it they fail,
// also across the parts the check reads one at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/CalendarText.h"
#include "icalendar/Fnv1a.h"

namespace bn {
namespace {

// Each test hands a whole calendar text to one reader and compares the result with values worked
// out by hand. For folding, LinesOf runs ContentLines to its end and keeps every joined line with
// its byte offsets in the source, so a wrong join and a wrong offset both show. The other two
// tests call ScanCalendar for the layout of components and CheckCalendarText for the refusal
// message. In both, an empty error means the text was accepted.
struct Line {
  std::string text;
  std::size_t begin, end;

  // Compares the text and both offsets. EXPECT_EQ on two vectors of Line needs it.
  bool operator==(const Line&) const = default;
};

// GoogleTest prints a failed comparison through this. A line shows as "A:12" 0-9, with quotes so
// that a leading blank stands out.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << '"' << line.text << "\" " << line.begin << '-' << line.end;
}

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> out;
  ContentLines lines(text);
  while (lines.Next()) out.push_back({std::string(lines.line()), lines.begin(), lines.end()});
  return out;
}

// An end offset lies past the line end and equals the next line's begin. In the first case "A:1",
// CRLF, blank, "2", CRLF is 3+2+1+1+2 = 9 bytes, so the joined "A:12" covers 0 to 9 and "B:3"
// starts at 9. The fold's line end and its one blank or tab leave the text but still count in the
// offsets.
TEST(CalendarTextTest, FoldedLinesAreJoined) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Line> lines;
  };
  const std::vector<Case> cases = {
      {"continued after CRLF", "A:1\r\n 2\r\nB:3\r\n", {{"A:12", 0, 9}, {"B:3", 9, 14}}},
      {"continued after LF, by a tab", "A:1\n\t2\nB:3\n", {{"A:12", 0, 7}, {"B:3", 7, 11}}},
      {"folded lines one after another",
       "A:1\r\n 2\r\nB:3\r\n 4\r\n 5\r\nC:6\r\n",
       {{"A:12", 0, 9}, {"B:345", 9, 22}, {"C:6", 22, 27}}},
      {"the last line continued, without a line end", "A:1\r\n 2", {{"A:12", 0, 7}}},
      {"no line end at the end", "A:1\r\nB:2", {{"A:1", 0, 5}, {"B:2", 5, 8}}},
      {"a blank first line continues nothing", " X:1\r\nY:2\r\n", {{" X:1", 0, 6}, {"Y:2", 6, 11}}},
      {"a CR alone ends no line", "A:1\rB:2\r\n", {{"A:1\rB:2", 0, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesOf(c.text), c.lines);
  }
}

TEST(CalendarTextTest, ComponentsAndTheirFactsInAnyCase) {
  const std::string text =
      "begin:vcalendar\r\nMethod:cancel\r\n"
      "Begin:VEvent \t\r\nuid:x\r\nSequence:3\r\nrecurrence-id:20200101\r\n"
      "BEGIN:VALARM\r\nUID:not the event's\r\nEND:VALARM\r\nEnd:vevent  \r\n"
      "BEGIN:VTO\r\n DO\r\nEND:vtodo\r\nEND:VCALENDAR";
  const CalendarLayout layout = ScanCalendar(text);
  ASSERT_EQ(layout.error, "");
  // Stops the test on a wrong count, because the elements are indexed below. The two are the event
  // and the to-do; neither the calendar around them nor the alarm inside the event is counted.
  ASSERT_EQ(layout.components.size(), 2u);
  const ComponentSpan& event = layout.components[0];
  EXPECT_EQ(event.kind, ComponentKind::kEvent);
  // The offsets point into the text as it was given, so the mixed case and the blank after VEvent
  // are still there. The span runs from the BEGIN line through the line end of the END line.
  EXPECT_EQ(text.substr(event.begin, event.end - event.begin).substr(0, 13), "Begin:VEvent ");
  EXPECT_TRUE(text.substr(0, event.end).ends_with("End:vevent  \r\n"));
  // The uid is kept as a hash. The alarm's own UID comes later in the text, so this fails if a
  // nested component's properties overwrite the event's.
  EXPECT_EQ(event.uid, Fnv1a("x"));
  EXPECT_EQ(event.sequence, 3);
  EXPECT_NE(event.recurrenceId, 0u);
  EXPECT_TRUE(event.cancelled);  // by the calendar's METHOD
  // Its BEGIN line is folded in the middle of the name, so it is recognised only if lines are
  // joined before names are compared.
  EXPECT_EQ(layout.components[1].kind, ComponentKind::kToDo);

  EXPECT_EQ(ScanCalendar("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nend:vtodo\r\nEND:VCALENDAR\r\n").error,
            "it is damaged: END:VTODO where END:VEVENT was due");
  // There is no METHOD here, so the mark can come only from the event's own STATUS, whose value is
  // also in mixed case.
  const CalendarLayout cancelled = ScanCalendar(
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nstatus:Cancelled\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(cancelled.components.size(), 1u);
  EXPECT_TRUE(cancelled.components[0].cancelled);
}

TEST(CalendarTextTest, LongLinesAndNulBytesWhereverTheyAre) {
  constexpr std::size_t kLimit = 64 * 1024;
  const std::string tooLong = "line 2 is longer than 65536 bytes";
  const std::string binary = "it holds binary data, not iCalendar text";
  // Short lines past the first part the check reads (4 MiB), as line 1 on.
  std::string many;
  std::size_t manyLines = 0;
  // Each line has 19 bytes, so the loop stops after 220,748 lines at 4,194,212 bytes, 92 short of
  // 4 MiB. A line of 65,537 bytes added there must cross the boundary.
  while (many.size() < (4u << 20) - 100) {
    many += "DESCRIPTION:short\r\n";
    ++manyLines;
  }
  // The number counts from the start of the whole text, so the count has to carry over from one
  // part to the next.
  const std::string afterMany =
      "line " + std::to_string(manyLines + 1) + " is longer than 65536 bytes";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // The first failure in text order decides the message: a NUL before the long line gives the
  // binary error, one after it or inside it gives the length error. With CRLF, 65,535 letters and
  // the CR make exactly 65,536 bytes; without a line end, 65,536 letters fit.
  const std::vector<Case> cases = {
      // A CR counts as a byte of its line.
      {"exactly at the limit", "A:1\r\n" + std::string(kLimit - 1, 'a') + "\r\nB:2\r\n", ""},
      {"one byte over", "A:1\r\n" + std::string(kLimit, 'a') + "\r\nB:2\r\n", tooLong},
      {"at the limit, the last line, no line end", "A:1\n" + std::string(kLimit, 'a'), ""},
      {"over, the last line, no line end", "A:1\n" + std::string(kLimit + 1, 'a'), tooLong},
      {"a NUL in a continuation line", "A:1\r\n " + std::string(1, '\0') + "\r\nB:2\r\n", binary},
      {"a NUL on the line before a long one",
       "A:" + std::string(1, '\0') + "\r\n" + std::string(kLimit + 1, 'a') + "\r\n", binary},
      {"a NUL on a line after a long one",
       "A:1\r\n" + std::string(kLimit + 1, 'a') + "\r\n" + std::string(1, '\0'), tooLong},
      {"a NUL in the long line itself",
       "A:1\r\n" + std::string(1, '\0') + std::string(kLimit + 1, 'a') + "\r\n", tooLong},
      {"a long line across the end of the first part",
       many + std::string(kLimit + 1, 'a') + "\r\n" + std::string(1, '\0'), afterMany},
      {"a NUL at the very end of several parts", many + many + many + std::string(1, '\0'), binary},
      {"several parts of short lines", many + many + many, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckCalendarText(c.text), c.error);
  }
}

}  // namespace
}  // namespace bn

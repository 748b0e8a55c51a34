/*
 * Builds the printed listing in two steps. BuildListingLines recasts the selected stored lines
 * into a form whose plain byte order is the print order, and AppendPrintedLine later takes such a
 * line apart by column and writes it out in words. Both must therefore agree on the column layout
 * and be given the same selection, since the class letter leads the line only under A.
 */
#include "listing/ListingLines.h"

#include "listing/DisplayRows.h"
#include "listing/RowBuffer.h"
#include "store/ReminderEntry.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::size_t kListingLineMax = 90;
constexpr char kTimeFlag = 'T';

// `field` must not be longer than `width`: the subtraction is unsigned and would wrap round to a
// huge count. The callers cut the field to that same width first.
void AppendFilled(std::string& out, std::string_view field, std::size_t width) {
  out += field;
  out.append(width - field.size(), ' ');
}

struct HeaderTexts {
  char selection;
  std::string_view countPrefix, title, underline;
};

const std::string_view kShortUnderline = "      -----------------------------------------";

const HeaderTexts kHeaders[] = {
    {'A', "             ( ", "***** ALL ENTRIES - Date and Reminder *****",
     "      -------------------------------      "},
    {'O', "                 ( ", "***** ONE-TIME ENTRIES - Date and Reminder *****",
     "      ------------------------------------------"},
    {'X', "                  ( ", "***** X-NUMBER OF DAYS ENTRIES - Date and Reminder *****",
     "      --------------------------------------------------"},
    {'Y', "            ( ", "***** YEARLY ENTRIES - Date and Reminder *****", kShortUnderline},
    {'M', "             ( ", "***** MONTHLY ENTRIES - Date and Reminder *****", kShortUnderline},
    {'K', "             ( ", "***** WEEKLY ENTRIES - Date and Reminder *****", kShortUnderline},
    {'D', "             ( ", "***** DAILY ENTRIES - Date and Reminder *****", kShortUnderline},
};
constexpr std::string_view kCountEnd = " Reminders )";

// The date part by class; false for a class that prints nothing.
bool AppendDatePart(RowBuffer& out, char entryClass, std::string_view dateKey, bool allClasses) {
  using namespace std::string_view_literals;
  switch (entryClass) {
    case 'O':
      out += "On: "sv;
      AppendDate(out, dateKey, 0);
      return true;
    case 'X':
      out += "From "sv;
      AppendDate(out, dateKey, 0);
      out += " to "sv;
      // The second date starts at column 9 of the key, behind the first date's eight characters
      // and one character between.
      AppendDate(out, dateKey, 9);
      return true;
    case 'Y':
      out += "Yearly on: "sv;
      out += Cut(dateKey, 0, 2);
      out += '/';
      out += Cut(dateKey, 2, 2);
      return true;
    case 'M':
      out += "Monthly on: "sv;
      out += Cut(dateKey, 0, 2);
      return true;
    case 'K':
      out += "Every "sv;
      out += Cut(dateKey, 0, 9);
      return true;
    case 'D':
      // The blank at the end under A goes with the shorter joining words AppendPrintedLine uses
      // for that case.
      out += allClasses ? "Everyday "sv : "Everyday"sv;
      return true;
    default:
      return false;
  }
}

}  // namespace

ListRows BuildListingLines(const std::vector<std::string_view>& lines, char selection) {
  const bool allClasses = selection == kAllClasses;
  ListRows listing;
  listing.Reserve(lines.size());
  // One buffer serves all lines; Append copies the bytes, so it can be cleared and filled again.
  std::string line;
  for (const std::string_view stored : lines) {
    const std::string_view entryClass = Cut(stored, 1, 1);
    if (!IsListed(entryClass, selection)) continue;
    // The stored fields in their order, the class letter moved to the front
    // under A. The fields before the text are filled out to their widths, so
    // that a hand-edited line that ends early cannot move its flag into the
    // date.
    line.clear();
    // A line too short to have a class gets a blank here, which AppendDatePart later turns down.
    if (allClasses) AppendFilled(line, entryClass, 1);
    AppendFilled(line, Cut(stored, 2, kDateKeyWidth), kDateKeyWidth);
    AppendFilled(line, Cut(stored, 0, 1), 1);
    AppendFilled(line, Cut(stored, 2 + kDateKeyWidth, kTimeWidth), kTimeWidth);
    line += Cut(stored, kFixedColumns, kTextWidth);
    listing.Append(std::string_view(line).substr(0, kListingLineMax));
  }
  // Bytes are compared from the front, so the order is class (under A), date key, time flag, time,
  // then text.
  listing.Sort();
  return listing;
}

std::vector<std::string> ListingHeader(char selection, std::size_t count) {
  for (const HeaderTexts& h : kHeaders) {
    if (h.selection != selection) continue;
    std::string countLine(h.countPrefix);
    countLine += std::to_string(count);
    countLine += kCountEnd;
    return {countLine, std::string(h.title), std::string(h.underline), {}};
  }
  // A selection without an entry in the table gets no header lines at all.
  return {};
}

bool AppendPrintedLine(std::string& out, std::string_view listingLine, char selection,
                       std::size_t& textStart) {
  using namespace std::string_view_literals;
  const bool allClasses = selection == kAllClasses;
  std::string_view fields = listingLine;
  char entryClass = selection;
  if (allClasses) {
    // Under A the class comes from the line itself, and an empty line gives a zero character that
    // matches no class. Otherwise the letter is not in the line and the selection stands for it.
    entryClass = fields.empty() ? '\0' : fields.front();
    // With the letter dropped, the columns below are the same for both forms.
    fields = Cut(fields, 1, kListingLineMax);
  }
  RowBuffer line;
  const std::string_view dateKey = Cut(fields, 0, kDateKeyWidth);
  // The words collect in `line` first, so on this return `out` and `textStart` are unchanged.
  if (!AppendDatePart(line, entryClass, dateKey, allClasses)) return false;
  // Daily entries under A are joined without a comma: "Everyday at 9:00 a.m. > text", where
  // selection D gives "Everyday, at 9:00 a.m. > text".
  const bool dailyUnderA = allClasses && entryClass == 'D';
  // The flag stands behind the date key here, not in front as in the file, so the time starts one
  // column after it.
  if (Cut(fields, kDateKeyWidth, 1) == std::string_view(&kTimeFlag, 1)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    const std::size_t n = Format12HourTime(Cut(fields, kDateKeyWidth + 1, kTimeWidth), time, pm);
    line += dailyUnderA ? "at "sv : ", at "sv;
    line += std::string_view(time, n);
    if (dailyUnderA) {
      line += pm ? " p.m. "sv : " a.m. "sv;
    } else {
      line += pm ? " p.m."sv : " a.m."sv;
    }
  }
  // Counted from the start of `out`, with whatever it already held, and taken before the
  // separator, which thus belongs to the text part. With 10 characters in `out` and "Everyday" in
  // `line` it is 18.
  textStart = out.size() + line.Size();
  line += dailyUnderA ? "> "sv : " > "sv;
  line += Cut(fields, kDateKeyWidth + 1 + kTimeWidth, kTextWidth);
  out += line.View();
  return true;
}

}  // namespace bn

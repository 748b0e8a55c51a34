#pragma once
// The texts of the printed listing, as pure functions: the sorted listing
// lines taken from OUTFILE, the header block, and each entry written out in
// words. The print command only adds the readiness checks and line ends.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/ListRows.h"

namespace bn {

// One ListingLine per line of `lines` that `selection` takes (holidays
// never): the stored dateKey, timeFlag, timeOfDay (each filled out with
// blanks to its width when the line ends early) and text run together,
// after the class letter under A; in ascending byte order.
ListRows BuildListingLines(const std::vector<std::string_view>& lines, char selection);

// The four header lines for `count` entries: the count line, the title, its
// underline and an empty line.
std::vector<std::string> ListingHeader(char selection, std::size_t count);

// Appends the printed form of one ListingLine to `out`: its date part and
// time part, then its text part, which begins at `textStart` of `out`. Appends nothing and
// gives false for a line of no known class under A, which prints nothing,
// not even a line end.
bool AppendPrintedLine(std::string& out, std::string_view listingLine, char selection,
                       std::size_t& textStart);

}  // namespace bn

#pragma once
// The number held by a fixed-column field of OUTFILE. A line written by the
// program holds plain digits there, but the file may be edited by hand, so
// every reader takes a field's value by one forgiving rule instead of failing.

#include <string_view>

namespace bn {

// Leading blanks are skipped, one optional "+" or "-" is taken, then the
// digits up to the first other character; a field without digits there is 0
// (so " 7" and "7x" read 7, "x7" and "" read 0, "-3" reads -3). Values beyond
// the range of int saturate.
int NumericTextValue(std::string_view text);

}  // namespace bn

#pragma once
// The delete command's list: the rows offered for deletion, sorted, each tied
// to the one line of OUTFILE it was built from; and the removal of the
// tagged lines from the file as it stands when the user confirms.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/ListRows.h"

namespace bn {

struct DeletionList {
  ListRows rows;                   // DeleteRow texts, ascending byte order
  std::vector<std::size_t> lines;  // lines[i]: the line (from 0) rows[i] came from
};

// The rows of `lines` for `selection`; rows that are equal keep their file
// order.
DeletionList BuildDeletionList(const std::vector<std::string_view>& lines, char selection);

// What stays of `current` (the file's lines now) when the lines `tagged`
// (positions in `image`, the lines as the list was built from them) are
// taken out. A tagged line is found by its whole content and by which
// occurrence of that content it was in `image`, so lines that another copy
// of the program appended meanwhile stay, and a line that is no longer there
// takes nothing else with it.
std::vector<std::string> RemoveTaggedLines(const std::vector<std::string_view>& image,
                                           const std::vector<std::size_t>& tagged,
                                           const std::vector<std::string>& current);

}  // namespace bn

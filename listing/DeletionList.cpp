#include "listing/DeletionList.h"

#include <algorithm>
#include <unordered_map>

#include "listing/DisplayRows.h"
#include "store/ReminderEntry.h"

namespace bn {
namespace {

// Occurrences (from 0) of one content that are to go, and a counter for the
// walk over a list of lines.
struct Doomed {
  std::vector<std::size_t> occurrences;  // ascending
  std::size_t seen = 0;
};

}  // namespace

DeletionList BuildDeletionList(const std::vector<std::string_view>& lines, char selection) {
  DeletionList list;
  std::vector<std::size_t> from;
  list.rows = CollectDeleteRows(lines, selection, from);
  list.rows.Sort();
  list.lines.reserve(from.size());
  for (std::size_t i = 0; i < list.rows.Count(); ++i)
    list.lines.push_back(from[list.rows.Origin(i)]);
  return list;
}

std::vector<std::string> RemoveTaggedLines(const std::vector<std::string_view>& image,
                                           const std::vector<std::size_t>& tagged,
                                           const std::vector<std::string>& current) {
  std::vector<char> isTagged(image.size(), 0);
  std::unordered_map<std::string_view, Doomed> doomed;
  for (const std::size_t line : tagged) {
    if (line >= image.size()) continue;
    isTagged[line] = 1;
    doomed.try_emplace(image[line]);
  }
  // Which occurrence of its content each tagged line was when it was listed.
  for (std::size_t i = 0; i < image.size(); ++i) {
    const auto found = doomed.find(image[i]);
    if (found == doomed.end()) continue;
    Doomed& d = found->second;
    if (isTagged[i]) d.occurrences.push_back(d.seen);
    ++d.seen;
  }
  for (auto& [content, d] : doomed) d.seen = 0;

  std::vector<std::string> kept;
  kept.reserve(current.size());
  for (const std::string& line : current) {
    const auto found = doomed.find(line);
    if (found != doomed.end()) {
      Doomed& d = found->second;
      const std::size_t occurrence = d.seen++;
      if (std::binary_search(d.occurrences.begin(), d.occurrences.end(), occurrence)) continue;
    }
    kept.push_back(line);
  }
  return kept;
}

}  // namespace bn

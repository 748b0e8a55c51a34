/*
 * Stores rows as bytes in large blocks, with a view and an append number for each. Sorting
 * rearranges only those two lists and leaves the bytes where they are.
 */
#include "listing/ListRows.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/StringList.h"

namespace bn {

void ListRows::Reserve(std::size_t rows) {
  views_.reserve(rows);
  origins_.reserve(rows);
}

void ListRows::Append(std::string_view row) {
  if (blocks_.empty() || blockSize_ - blockUsed_ < row.size()) {
    // A row longer than a block gets a block of its own size.
    blockSize_ = std::max(kBlockBytes, row.size());
    // When `blocks_` grows, only the owning pointers move, so views into earlier blocks stay good.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  char* at = blocks_.back().get() + blockUsed_;
  if (!row.empty()) std::memcpy(at, row.data(), row.size());
  blockUsed_ += row.size();
  views_.emplace_back(at, row.size());
  origins_.push_back(origins_.size());
}

void ListRows::Sort() {
  const std::vector<std::size_t> order = StringList::SortedOrder(views_);
  std::vector<std::string_view> views;
  std::vector<std::size_t> origins;
  views.reserve(order.size());
  origins.reserve(order.size());
  for (const std::size_t i : order) {
    views.push_back(views_[i]);
    // Must follow the same order as the views, or Origin would name the wrong row.
    origins.push_back(origins_[i]);
  }
  views_.swap(views);
  origins_.swap(origins);
}

}  // namespace bn

#include "platform/ui/StringList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bn {
namespace {

// Unsigned byte order with a prefix first, whatever the signedness of char.
bool ByteLess(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  const int order = std::memcmp(a.data(), b.data(), common);
  if (order != 0) return order < 0;
  return a.size() < b.size();
}

}  // namespace

std::string StringList::Substring(std::size_t position, std::size_t first, std::size_t last) const {
  const std::string& text = Element(position);
  if (first < 1) first = 1;
  if (first > text.size() || last < first) return {};
  return text.substr(first - 1, last - first + 1);
}

void StringList::Remove(std::size_t position) {
  if (position < 1 || position > items_.size()) {
    throw std::out_of_range("StringList::Remove: no element at that position");
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position - 1));
}

void StringList::Sort() {
  std::sort(items_.begin(), items_.end(), ByteLess);
}

}  // namespace bn

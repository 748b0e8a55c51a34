#include "platform/ui/StringList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace bn {
namespace {

// Eight bytes of `data` from `depth` as one big-endian number, zeros past
// `size`.
std::uint64_t WordAt(const char* data, std::size_t size, std::size_t depth) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    word <<= 8;
    if (depth + i < size) word |= static_cast<unsigned char>(data[depth + i]);
  }
  return word;
}

constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kDigitWords = 2;  // a round orders by sixteen bytes
constexpr std::size_t kDigitBytes = kDigitWords * kWordBytes;
constexpr std::size_t kInlineWords = 6;  // the first 48 bytes travel with the key
constexpr std::size_t kInlineBytes = kInlineWords * kWordBytes;

struct Key {
  std::uint64_t words[kInlineWords];
  const char* data;
  std::uint32_t size;
  std::uint32_t position;
};

// The bytes a row still has from `depth` in a digit: fewer when it ends.
std::size_t Left(const Key& k, std::size_t depth) {
  return std::min(kDigitBytes, static_cast<std::size_t>(k.size) - depth);
}

// Where the digit for `depth` stands in the key: inside the first bytes it
// is carried already; further on it is read into the first two words,
// which every row of a group that deep has in common anyway.
std::size_t DigitWord(std::size_t depth) {
  return depth < kInlineBytes ? depth / kWordBytes : 0;
}

// A most-significant-digit sort on sixteen-byte digits: each round orders a
// group of rows that agree so far by their next digit, so comparing never
// chases a string. The first 48 bytes of every row are copied into its key
// in one pass in list order; only rows that agree on all of them are read
// again. Large lists of rows that share long prefixes (dates, blank keys)
// sort several times faster than by comparing whole strings. Within a
// group, a row that ends inside the digit comes before the longer rows with
// the same bytes, which is the prefix rule; equal rows keep their order.
template <typename Row>
std::vector<std::size_t> OrderOf(const std::vector<Row>& rows) {
  std::vector<Key> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Key& k = keys[i];
    k.data = rows[i].data();
    k.size = static_cast<std::uint32_t>(std::min<std::size_t>(rows[i].size(), UINT32_MAX));
    k.position = static_cast<std::uint32_t>(i);
    for (std::size_t w = 0; w < kInlineWords; ++w) {
      k.words[w] = WordAt(k.data, k.size, w * kWordBytes);
    }
  }
  struct Group {
    std::size_t begin, end, depth;
  };
  std::vector<Group> pending{{0, keys.size(), 0}};
  while (!pending.empty()) {
    const Group g = pending.back();
    pending.pop_back();
    if (g.depth >= kInlineBytes) {
      for (std::size_t i = g.begin; i < g.end; ++i) {
        Key& k = keys[i];
        k.words[0] = WordAt(k.data, k.size, g.depth);
        k.words[1] = WordAt(k.data, k.size, g.depth + kWordBytes);
      }
    }
    const std::size_t w = DigitWord(g.depth);
    const auto sameDigit = [&](const Key& a, const Key& b) {
      return a.words[w] == b.words[w] && a.words[w + 1] == b.words[w + 1] &&
             Left(a, g.depth) == Left(b, g.depth);
    };
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(g.begin),
              keys.begin() + static_cast<std::ptrdiff_t>(g.end), [&](const Key& a, const Key& b) {
                if (a.words[w] != b.words[w]) return a.words[w] < b.words[w];
                if (a.words[w + 1] != b.words[w + 1]) return a.words[w + 1] < b.words[w + 1];
                const std::size_t la = Left(a, g.depth), lb = Left(b, g.depth);
                if (la != lb) return la < lb;
                return a.position < b.position;
              });
    // Rows that filled the whole digit and agree on it go on to the next one.
    for (std::size_t run = g.begin; run < g.end;) {
      std::size_t next = run + 1;
      while (next < g.end && sameDigit(keys[next], keys[run])) ++next;
      if (Left(keys[run], g.depth) == kDigitBytes && next - run > 1) {
        pending.push_back({run, next, g.depth + kDigitBytes});
      }
      run = next;
    }
  }
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (const Key& k : keys) order.push_back(k.position);
  return order;
}

}  // namespace

std::vector<std::size_t> StringList::SortedOrder(const std::vector<std::string>& rows) {
  return OrderOf(rows);
}

std::vector<std::size_t> StringList::SortedOrder(const std::vector<std::string_view>& rows) {
  return OrderOf(rows);
}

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
  const std::vector<std::size_t> order = SortedOrder(items_);
  std::vector<std::string> sorted;
  sorted.reserve(items_.size());
  for (const std::size_t i : order) sorted.push_back(std::move(items_[i]));
  items_.swap(sorted);
}

}  // namespace bn

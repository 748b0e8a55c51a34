#include "platform/ui/StringList.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace bn {
namespace {

constexpr std::size_t kWordBytes = 8;
// Bytes of a row that travel in its key: two words.
constexpr unsigned kDigitBytes = 2 * kWordBytes;
// A group this small is put in order by insertion on its whole digit,
// where a counting pass would cost more in its table than in its rows.
constexpr std::size_t kSmallGroup = 32;
// One bucket for the rows that end before the byte, then one per value.
constexpr std::size_t kBuckets = 1 + 256;

// A row's place in the sort: sixteen bytes of the row as two big-endian
// numbers (zeros past the row's end), where those bytes are, how many bytes
// the row has from there, and the row. Rows of one group agree on every
// byte before these sixteen and on those before the group's byte.
struct Key {
  std::uint64_t high, low;
  const char* data;
  std::uint32_t rest;
  std::uint32_t row;
};

// How many of the sixteen bytes are the row's.
unsigned Left(const Key& k) {
  return k.rest < kDigitBytes ? k.rest : kDigitBytes;
}

// The bucket of byte `b` (0 to 15): 0 when the row has ended before it.
unsigned BucketOf(const Key& k, unsigned b) {
  if (Left(k) <= b) return 0;
  const std::uint64_t word = b < kWordBytes ? k.high : k.low;
  return 1 + (static_cast<unsigned>(word >> (8 * (kWordBytes - 1 - b % kWordBytes))) & 0xFF);
}

// Eight bytes from `bytes` as one big-endian number, of which the row has
// `left`: past them it reads zeros.
std::uint64_t WordOf(const char* bytes, std::size_t left) {
  std::uint64_t word = 0;
  if (left >= kWordBytes) {
    std::memcpy(&word, bytes, kWordBytes);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
  }
  for (std::size_t i = 0; i < kWordBytes; ++i) {
    word = word << 8 | (i < left ? static_cast<unsigned char>(bytes[i]) : 0u);
  }
  return word;
}

void Load(Key& k) {
  k.high = WordOf(k.data, k.rest);
  k.low = k.rest > kWordBytes ? WordOf(k.data + kWordBytes, k.rest - kWordBytes) : 0;
}

// The rows lie anywhere by now. Their next bytes are asked for as soon as
// a group is known to need them, so that the reads of many groups overlap.
void AskForNext(const Key* keys, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) __builtin_prefetch(keys[i].data + kDigitBytes);
}

// The next sixteen bytes of a group's rows, which all had the sixteen
// before.
void Advance(Key* keys, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    Key& k = keys[i];
    k.data += kDigitBytes;
    k.rest -= kDigitBytes;
    Load(k);
  }
}

bool Before(const Key& a, const Key& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return Left(a) < Left(b);
}

bool Same(const Key& a, const Key& b) {
  return a.high == b.high && a.low == b.low && Left(a) == Left(b);
}

// The first byte on which the rows of a group differ or one of them ends;
// kDigitBytes when they agree on all sixteen. Dates, blank columns and
// common words share long runs, which this skips in one pass.
unsigned FirstDifference(const Key* keys, std::size_t n) {
  std::uint64_t high = 0, low = 0;
  unsigned shortest = kDigitBytes;
  for (std::size_t i = 0; i < n; ++i) {
    high |= keys[i].high ^ keys[0].high;
    low |= keys[i].low ^ keys[0].low;
    shortest = std::min(shortest, Left(keys[i]));
  }
  unsigned differing = kDigitBytes;
  if (high != 0) {
    differing = static_cast<unsigned>(std::countl_zero(high)) / 8;
  } else if (low != 0) {
    differing = kWordBytes + static_cast<unsigned>(std::countl_zero(low)) / 8;
  }
  return std::min(differing, shortest);
}

// A group of keys[begin, end) whose rows agree so far; `byte` is the first
// byte of the key's sixteen on which they may differ, kDigitBytes when the
// next sixteen have to be read.
struct Group {
  std::size_t begin, end;
  unsigned byte;
};

// A most-significant-digit radix sort, a byte at a time: each group of rows
// that agree so far is split by its next byte in one stable counting pass,
// rows that end there first; a group that is down to a few rows is ordered
// by insertion on the rest of its key. Sixteen bytes of a row travel in its
// key, read in list order for the first sixteen, so that only rows that
// still agree after them are read again. The work is linear in the bytes
// that tell the rows apart, and equal rows keep their order.
template <typename Row>
std::vector<std::size_t> OrderOf(const std::vector<Row>& rows) {
  const std::size_t n = rows.size();
  std::vector<Key> keys(n), scratch(n);
  for (std::size_t i = 0; i < n; ++i) {
    Key& k = keys[i];
    k.data = rows[i].data();
    // Rows are told apart by at most their first 4 GiB.
    k.rest = static_cast<std::uint32_t>(std::min<std::size_t>(rows[i].size(), UINT32_MAX));
    k.row = static_cast<std::uint32_t>(i);
    Load(k);
  }
  std::vector<Group> pending;
  if (n > 1) pending.push_back({0, n, 0});
  std::uint32_t counts[kBuckets];
  while (!pending.empty()) {
    Group g = pending.back();
    pending.pop_back();
    Key* const group = keys.data() + g.begin;
    const std::size_t size = g.end - g.begin;
    if (g.byte == kDigitBytes) {
      Advance(group, size);
      g.byte = 0;
    }
    if (size < kSmallGroup) {
      for (std::size_t i = 1; i < size; ++i) {
        const Key k = group[i];
        std::size_t j = i;
        for (; j > 0 && Before(k, group[j - 1]); --j) group[j] = group[j - 1];
        group[j] = k;
      }
      // Rows that agree on all sixteen bytes go on to the next sixteen.
      for (std::size_t run = 0; run < size;) {
        std::size_t next = run + 1;
        while (next < size && Same(group[next], group[run])) ++next;
        if (next - run > 1 && Left(group[run]) == kDigitBytes) {
          AskForNext(group + run, next - run);
          pending.push_back({g.begin + run, g.begin + next, kDigitBytes});
        }
        run = next;
      }
      continue;
    }
    g.byte = std::max(g.byte, FirstDifference(group, size));
    if (g.byte == kDigitBytes) {
      AskForNext(group, size);
      pending.push_back({g.begin, g.end, kDigitBytes});
      continue;
    }
    std::fill(std::begin(counts), std::end(counts), 0);
    for (std::size_t i = 0; i < size; ++i) ++counts[BucketOf(group[i], g.byte)];
    // Rows that end here are equal and done; the others split by the byte.
    std::uint32_t at = 0;
    for (std::size_t v = 0; v < kBuckets; ++v) {
      const std::uint32_t c = counts[v];
      if (v != 0 && c > 1) pending.push_back({g.begin + at, g.begin + at + c, g.byte + 1});
      counts[v] = at;
      at += c;
    }
    for (std::size_t i = 0; i < size; ++i) scratch[counts[BucketOf(group[i], g.byte)]++] = group[i];
    std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(size), group);
  }
  std::vector<std::size_t> order;
  order.reserve(n);
  for (const Key& k : keys) order.push_back(k.row);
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

#pragma once
// What the view rows and the printed lines are made with: a cut that stops
// at the end of a short line, a line buffer on the stack, and the compact
// date written out as MM/DD/YYYY.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bn {

// Characters `first` (from 0) to `first + count` of `s`, fewer past its end:
// a short hand-edited line gives a short date, not an error.
inline std::string_view Cut(std::string_view s, std::size_t first, std::size_t count) {
  if (first >= s.size()) return {};
  return s.substr(first, count);
}

// A row or line is put together here and copied out once, at its final
// length, so that lists of 100,000 entries allocate nothing per entry.
class RowBuffer {
 public:
  RowBuffer& operator+=(std::string_view s) {
    const std::size_t n = std::min(s.size(), sizeof bytes_ - size_);
    s.copy(bytes_ + size_, n);
    size_ += n;
    return *this;
  }
  RowBuffer& operator+=(char c) { return *this += std::string_view(&c, 1); }
  void Blanks(std::size_t n) {
    while (n-- > 0) *this += ' ';
  }
  std::size_t Size() const { return size_; }
  std::string_view View(std::size_t maxLength = sizeof bytes_) const {
    return std::string_view(bytes_, std::min(size_, maxLength));
  }

 private:
  // The longest before any cut: an X-days span in words, a time with an
  // hour out of range, " > " and 65 characters of text, with room to spare.
  char bytes_[160];
  std::size_t size_ = 0;
};

// MM/DD/YYYY from the compact date MMDDYYYY that starts at `first` of `s`.
inline void AppendDate(RowBuffer& out, std::string_view s, std::size_t first = 0) {
  out += Cut(s, first, 2);
  out += '/';
  out += Cut(s, first + 2, 2);
  out += '/';
  out += Cut(s, first + 4, 4);
}

}  // namespace bn

#pragma once
// The rows of a view or delete list, kept end to end in large blocks rather
// than as a string each: for 100,000 rows that is a fraction of the memory
// and of the time to build and release them. Views of the rows stay valid
// while the list lives, whatever is appended later.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

class ListRows {
 public:
  // Room for `rows` rows, so that appending them moves nothing.
  void Reserve(std::size_t rows);
  void Append(std::string_view row);
  std::size_t Count() const { return views_.size(); }
  std::string_view operator[](std::size_t index) const { return views_[index]; }
  // Every row in the present order, as the list window takes them.
  const std::vector<std::string_view>& Views() const { return views_; }

  // Ascending byte order, a prefix first (the string list's order); equal
  // rows keep the order in which they were appended.
  void Sort();
  // Where the row now at `index` was appended (from 0).
  std::size_t Origin(std::size_t index) const { return origins_[index]; }

  std::vector<std::string> ToStrings() const { return {views_.begin(), views_.end()}; }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0, blockSize_ = 0;
  std::vector<std::string_view> views_;
  std::vector<std::size_t> origins_;
};

}  // namespace bn

#pragma once
// The toolkit's list of strings: append, count, element by position, remove,
// and an ascending sort on the bytes of the whole text (a prefix first).

#include <string>
#include <string_view>
#include <vector>

namespace bn {

class StringList {
 public:
  void Append(std::string text) { items_.push_back(std::move(text)); }
  std::size_t Count() const { return items_.size(); }
  // Positions count from 1, as the program's screens speak of them.
  const std::string& Element(std::size_t position) const { return items_.at(position - 1); }
  // Characters first..last of an element (from 1, inclusive), cut at its end.
  std::string Substring(std::size_t position, std::size_t first, std::size_t last) const;
  void Remove(std::size_t position);
  // Byte-wise ascending (unsigned character codes); equal rows keep no
  // particular order.
  void Sort();
  // The positions (from 0) of `rows` in the order Sort gives them; equal rows
  // keep their order.
  // In time linear in the bytes that tell the rows apart (at most 4 G rows).
  static std::vector<std::size_t> SortedOrder(const std::vector<std::string>& rows);
  static std::vector<std::size_t> SortedOrder(const std::vector<std::string_view>& rows);
  void Clear() { items_.clear(); }

  const std::vector<std::string>& Items() const { return items_; }
  std::vector<std::string>& Items() { return items_; }

 private:
  std::vector<std::string> items_;
};

}  // namespace bn

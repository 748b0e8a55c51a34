#pragma once
// Whole lines of OUTFILE held one after the other, each as JoinReminderEntry
// gives it and CR LF ended, as they are to be written: a line costs its
// bytes and no more. They are kept in blocks of whole lines that never grow
// past their first size, so that adding a line never copies those before it
// (a single string would, each time it grows, hold them twice for a moment).

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/ReminderEntry.h"

namespace bn {

class JoinedLines {
 public:
  inline static constexpr std::string_view kLineEnd = "\r\n";

  void Add(const ReminderEntry& entry);
  // `line` holds no line end (a CR or LF in it would split it in the file).
  void Add(std::string_view line);

  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The length of the longest line, without its line end.
  std::size_t Longest() const { return longest_; }
  // The bytes to write: the blocks, in order, join to every line CR LF ended.
  std::vector<std::string_view> Pieces() const;

  // onLine(std::string_view line), without its line end, in order.
  template <class OnLine>
  void ForEach(OnLine&& onLine) const {
    for (const std::string& block : blocks_) {
      std::string_view rest = block;
      while (!rest.empty()) {
        const std::size_t end = rest.find(kLineEnd);
        onLine(rest.substr(0, end));
        rest.remove_prefix(end + kLineEnd.size());
      }
    }
  }

  // Keeps the lines whose place (from 0, in order) `keep` marks, in order;
  // the others' room is given back.
  void KeepOnly(const std::vector<bool>& keep);

 private:
  std::vector<std::string> blocks_;
  std::size_t count_ = 0;
  std::size_t longest_ = 0;
};

}  // namespace bn

#pragma once
// A file read piece by piece and split into lines as it streams by, for
// readers that need each line once and not the whole file in memory: what a
// day's due report keeps is the day's entries, whatever the file's size.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/ReminderFile.h"

namespace bn {

// Hands the file's bytes to `consume` in pieces, in order; false with
// `error` set when it cannot be opened or read (what was handed on before a
// read failed stays handed on).
bool TryReadFilePieces(const std::filesystem::path& file,
                       const std::function<void(std::string_view piece)>& consume,
                       FileError& error);

// Splits bytes fed piece by piece into exactly the lines SplitLines makes of
// them all, handing on each cut to at most `columns` bytes. A line that two
// pieces share is put together in a buffer of at most columns + 1 bytes, so
// a line of any length costs no more.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t columns) : columns_(columns) { carry_.reserve(columns + 1); }

  // onLine(std::string_view line), the views valid only during the call.
  template <class OnLine>
  void Feed(std::string_view piece, OnLine&& onLine) {
    while (!piece.empty()) {
      const void* found = std::memchr(piece.data(), '\n', piece.size());
      if (found == nullptr) {
        Carry(piece);
        return;
      }
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
      const std::string_view head = piece.substr(0, length);
      piece.remove_prefix(length + 1);
      ++lineCount_;
      if (carried_ == 0) {
        onLine(Cut(head, head.size()));
        continue;
      }
      Carry(head);
      onLine(Cut(carry_, carried_));
      carry_.clear();
      carried_ = 0;
    }
  }

  // The last line, when the bytes do not end in a line feed.
  template <class OnLine>
  void Finish(OnLine&& onLine) {
    if (carried_ == 0) return;
    ++lineCount_;
    onLine(std::string_view(carry_).substr(0, columns_));
    carry_.clear();
    carried_ = 0;
  }

  // Lines handed on so far.
  std::size_t LineCount() const { return lineCount_; }

 private:
  void Carry(std::string_view bytes) {
    const std::size_t room = columns_ + 1 - carry_.size();
    carry_.append(bytes.substr(0, room));
    carried_ += bytes.size();
  }
  // A line that ended in a line feed: one CR before it goes, when it is in
  // what was kept (a longer line loses it to the cut anyway).
  std::string_view Cut(std::string_view kept, std::size_t wholeLength) const {
    if (kept.size() == wholeLength && !kept.empty() && kept.back() == '\r') kept.remove_suffix(1);
    return kept.substr(0, columns_);
  }

  std::size_t columns_;
  std::string carry_;
  std::size_t carried_ = 0;  // bytes of the unfinished line, kept or not
  std::size_t lineCount_ = 0;
};

}  // namespace bn

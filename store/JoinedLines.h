#pragma once
// Whole lines of OUTFILE held one after the other, each as JoinReminderEntry
// gives it and CR LF ended, as they are to be written: a line costs its
// bytes and no more. They are kept in blocks of whole lines that never grow
// past their first size, so that adding a line never copies those before it
// (a single string would, each time it grows, hold them twice for a moment).
//
// Past a few blocks, the older blocks are put aside in a temporary file of
// their own (unlinked from the start, so nothing is left behind) and read
// back a block at a time when the lines are walked or written: a large import
// holds a few megabytes of its lines, however many there are. Where no such
// file can be made or written, the blocks stay in memory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ReminderEntry.h"

namespace bn {

class JoinedLines {
 public:
  inline static constexpr std::string_view kLineEnd = "\r\n";

  JoinedLines() = default;
  JoinedLines(JoinedLines&& other) noexcept;
  JoinedLines& operator=(JoinedLines&& other) noexcept;
  JoinedLines(const JoinedLines&) = delete;
  JoinedLines& operator=(const JoinedLines&) = delete;
  ~JoinedLines();

  void Add(const ReminderEntry& entry);
  // `line` holds no line end (a CR or LF in it would split it in the file).
  void Add(std::string_view line);

  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The length of the longest line, without its line end.
  std::size_t Longest() const { return longest_; }
  // The bytes to write, in order, joined to every line CR LF ended: those put
  // aside are read into `holder`, the others are viewed where they are.
  std::vector<std::string_view> Pieces(std::string& holder) const;
  // Hands `write` the same bytes a block at a time; false (errno set) as soon
  // as it returns false or a block put aside cannot be read back.
  template <class Write>
  bool ForEachPiece(Write&& write) const {
    std::string buffer;
    for (std::size_t i = 0; i < asideSizes_.size(); ++i) {
      if (!ReadAside(i, buffer) || !write(std::string_view(buffer))) return false;
    }
    for (const std::string& block : blocks_) {
      if (!write(std::string_view(block))) return false;
    }
    return true;
  }
  // onLine(std::string_view line, std::uint64_t place), without its line
  // end, in order; `place` is where the line starts among all the bytes, as
  // a Reader takes it. A block put aside that cannot be read back ends the
  // walk, and ReadFailed() tells.
  template <class OnLine>
  void ForEachAt(OnLine&& onLine) const {
    std::uint64_t start = 0;
    ForEachPiece([&](std::string_view piece) {
      std::size_t at = 0;
      while (at < piece.size()) {
        const std::size_t end = piece.find(kLineEnd, at);
        onLine(piece.substr(at, end - at), start + at);
        at = end + kLineEnd.size();
      }
      start += piece.size();
      return true;
    });
  }
  template <class OnLine>
  void ForEach(OnLine&& onLine) const {
    ForEachAt([&](std::string_view line, std::uint64_t) { onLine(line); });
  }

  // Reads single lines back by their place, in any order, without holding
  // the blocks put aside: those come through a window of a few kilobytes,
  // so that lines asked for in order cost a read now and then. The lines
  // must not change while it is in use.
  class Reader {
   public:
    explicit Reader(const JoinedLines& lines);
    // The line that starts at `place`, without its line end; none where the
    // block it is in cannot be read back (ReadFailed() tells why).
    std::optional<std::string_view> LineAt(std::uint64_t place);

   private:
    const JoinedLines& lines_;
    std::vector<std::uint64_t> starts_;  // of each block in memory
    std::string window_;                 // of the bytes put aside
    std::uint64_t windowStart_ = 0;
  };

  // The error of a block put aside that could not be read back; 0 when none.
  int ReadFailed() const { return readError_; }

  // Keeps the lines whose place (from 0, in order) `keep` marks, in order;
  // the others' room is given back.
  void KeepOnly(const std::vector<bool>& keep);

 private:
  bool ReadAside(std::size_t block, std::string& into) const;
  // `size` bytes put aside, from `at` on.
  bool ReadAsideAt(std::uint64_t at, std::size_t size, std::string& into) const;
  void PutAside();
  // The block the next `size` bytes go in, which holds that much more.
  std::string& RoomFor(std::size_t size);

  std::vector<std::string> blocks_;  // in memory, after those put aside
  std::size_t count_ = 0;
  std::size_t longest_ = 0;
  int aside_ = -1;  // the temporary file, or -1
  bool asideFailed_ = false;
  std::vector<std::size_t> asideSizes_;  // of each block put aside, in order
  std::size_t asideBytes_ = 0;
  mutable int readError_ = 0;
};

}  // namespace bn

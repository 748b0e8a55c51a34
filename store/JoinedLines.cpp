#include "store/JoinedLines.h"

#include <algorithm>
#include <cstring>

namespace bn {
namespace {

// Large enough that the pieces of a large import are few, small enough that
// the unused end of the last block is no concern.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void JoinedLines::Add(const ReminderEntry& entry) {
  Add(JoinReminderEntry(entry));
}

void JoinedLines::Add(std::string_view line) {
  const std::size_t size = line.size() + kLineEnd.size();
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockBytes, size));
  }
  blocks_.back() += line;
  blocks_.back() += kLineEnd;
  ++count_;
  longest_ = std::max(longest_, line.size());
}

std::vector<std::string_view> JoinedLines::Pieces() const {
  return {blocks_.begin(), blocks_.end()};
}

void JoinedLines::KeepOnly(const std::vector<bool>& keep) {
  std::size_t index = 0;
  count_ = 0;
  longest_ = 0;
  for (std::string& block : blocks_) {
    // Kept lines move forward within their block, never onto one not read yet.
    std::size_t read = 0, written = 0;
    while (read < block.size()) {
      const std::size_t end = block.find(kLineEnd, read) + kLineEnd.size();
      if (index < keep.size() && keep[index]) {
        if (written != read) std::memmove(block.data() + written, block.data() + read, end - read);
        written += end - read;
        ++count_;
        longest_ = std::max(longest_, end - read - kLineEnd.size());
      }
      ++index;
      read = end;
    }
    block.resize(written);
  }
  std::erase_if(blocks_, [](const std::string& block) { return block.empty(); });
}

}  // namespace bn

#include "store/JoinedLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace bn {
namespace {

// Large enough that the pieces of a large import are few, small enough that
// the unused end of the last block is no concern.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// How many full blocks stay in memory before the older ones are put aside.
constexpr std::size_t kHeldBlocks = 1;

// A file of our own that no name leads to, in the directory for temporary
// files; -1 when none can be made.
int AnonymousFile() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without O_TMPFILE: a name for as long as it takes to open it.
  std::string name = dir + "/bellnotes-lines.XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

bool WriteWhole(int fd, std::string_view data, off_t at) {
  while (!data.empty()) {
    const ssize_t wrote = pwrite(fd, data.data(), data.size(), at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(wrote));
    at += wrote;
  }
  return true;
}

}  // namespace

JoinedLines::JoinedLines(JoinedLines&& other) noexcept {
  *this = std::move(other);
}

JoinedLines& JoinedLines::operator=(JoinedLines&& other) noexcept {
  if (this == &other) return *this;
  if (aside_ >= 0) close(aside_);
  blocks_ = std::move(other.blocks_);
  count_ = std::exchange(other.count_, 0);
  longest_ = std::exchange(other.longest_, 0);
  aside_ = std::exchange(other.aside_, -1);
  asideFailed_ = std::exchange(other.asideFailed_, false);
  asideSizes_ = std::move(other.asideSizes_);
  asideBytes_ = std::exchange(other.asideBytes_, 0);
  readError_ = std::exchange(other.readError_, 0);
  other.blocks_.clear();
  other.asideSizes_.clear();
  return *this;
}

JoinedLines::~JoinedLines() {
  if (aside_ >= 0) close(aside_);
}

void JoinedLines::Add(const ReminderEntry& entry) {
  // Joined where it is kept.
  const std::size_t size = JoinedLength(entry);
  std::string& block = RoomFor(size + kLineEnd.size());
  AppendJoined(block, entry);
  block.append(kLineEnd);
  ++count_;
  longest_ = std::max(longest_, size);
}

void JoinedLines::Add(std::string_view line) {
  RoomFor(line.size() + kLineEnd.size()).append(line).append(kLineEnd);
  ++count_;
  longest_ = std::max(longest_, line.size());
}

std::string& JoinedLines::RoomFor(std::size_t size) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
    if (blocks_.size() > kHeldBlocks) PutAside();
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockBytes, size));
  }
  return blocks_.back();
}

void JoinedLines::PutAside() {
  if (asideFailed_) return;
  if (aside_ < 0) aside_ = AnonymousFile();
  if (aside_ < 0 || !WriteWhole(aside_, blocks_.front(), static_cast<off_t>(asideBytes_))) {
    // What was written of this block is past the end of those put aside,
    // and is never read.
    asideFailed_ = true;
    return;
  }
  asideSizes_.push_back(blocks_.front().size());
  asideBytes_ += blocks_.front().size();
  blocks_.erase(blocks_.begin());
}

bool JoinedLines::ReadAside(std::size_t block, std::string& into) const {
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < block; ++i) at += asideSizes_[i];
  return ReadAsideAt(at, asideSizes_[block], into);
}

bool JoinedLines::ReadAsideAt(std::uint64_t at, std::size_t size, std::string& into) const {
  into.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t read = pread(aside_, into.data() + got, size - got, static_cast<off_t>(at + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      readError_ = read < 0 ? errno : EIO;
      errno = readError_;
      return false;
    }
    got += static_cast<std::size_t>(read);
  }
  return true;
}

std::vector<std::string_view> JoinedLines::Pieces(std::string& holder) const {
  holder.clear();
  holder.reserve(asideBytes_);
  std::string block;
  for (std::size_t i = 0; i < asideSizes_.size(); ++i) {
    if (!ReadAside(i, block)) return {};
    holder += block;
  }
  std::vector<std::string_view> pieces;
  if (!holder.empty()) pieces.emplace_back(holder);
  pieces.insert(pieces.end(), blocks_.begin(), blocks_.end());
  return pieces;
}

JoinedLines::Reader::Reader(const JoinedLines& lines) : lines_(lines) {
  std::uint64_t start = lines.asideBytes_;
  for (const std::string& block : lines.blocks_) {
    starts_.push_back(start);
    start += block.size();
  }
}

std::optional<std::string_view> JoinedLines::Reader::LineAt(std::uint64_t place) {
  if (place >= lines_.asideBytes_) {
    const std::size_t block = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), place) - starts_.begin() - 1);
    const std::string_view rest = std::string_view(lines_.blocks_[block]).substr(place - starts_[block]);
    return rest.substr(0, rest.find(kLineEnd));
  }
  if (place >= windowStart_ && place - windowStart_ < window_.size()) {
    const std::string_view rest = std::string_view(window_).substr(place - windowStart_);
    const std::size_t end = rest.find(kLineEnd);
    if (end != std::string_view::npos) return rest.substr(0, end);
  }
  // A line put aside ends within its longest length and never beyond those
  // put aside, since blocks hold whole lines.
  constexpr std::uint64_t kWindowBytes = 8192;
  const std::uint64_t size =
      std::min(std::max<std::uint64_t>(kWindowBytes, lines_.longest_ + kLineEnd.size()),
               lines_.asideBytes_ - place);
  if (!lines_.ReadAsideAt(place, static_cast<std::size_t>(size), window_)) {
    window_.clear();
    return std::nullopt;
  }
  windowStart_ = place;
  const std::string_view rest(window_);
  return rest.substr(0, rest.find(kLineEnd));
}

void JoinedLines::KeepOnly(const std::vector<bool>& keep) {
  if (!asideSizes_.empty()) {
    // Kept lines go to a new set, which puts its own blocks aside.
    JoinedLines kept;
    std::size_t index = 0;
    ForEach([&](std::string_view line) {
      if (index < keep.size() && keep[index]) kept.Add(line);
      ++index;
    });
    const int failed = readError_;
    *this = std::move(kept);
    readError_ = failed;
    return;
  }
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

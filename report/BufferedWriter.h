#pragma once
// Collects output in one large buffer and hands it to a file descriptor in
// big writes, so that a report of millions of short lines costs little more
// than its bytes. The first failed write is kept; later output is dropped, and
// the caller learns of it from Flush.
//
// In the background mode a second buffer is filled while a helper thread
// writes the first, so that working out a long report and the system's copying
// of its bytes overlap. Nothing else is shared with that thread; it ends with
// the writer.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace bn {

class BufferedWriter {
 public:
  static constexpr std::size_t kDefaultCapacity = 256 * 1024;
  enum class Mode { kInline, kBackground };

  // `fd` stays open and owned by the caller.
  explicit BufferedWriter(int fd, std::size_t capacity = kDefaultCapacity,
                          Mode mode = Mode::kInline);
  // Waits for a write in progress; what is still buffered is not written:
  // call Flush to learn whether everything went out.
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void Write(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      if (bytes.empty()) return;  // its data may be null, which memcpy must not see
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  void Put(char c) {
    if (used_ == capacity_) Drain();
    buffer_[used_++] = c;
  }
  // Room for `size` more bytes at the end of the buffer, to be filled and
  // then counted with Commit; nullptr when the buffer is smaller than that.
  char* Reserve(std::size_t size) {
    if (size > capacity_ - used_) {
      if (size > capacity_) return nullptr;
      Drain();
    }
    return buffer_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }

  // Writes out everything buffered and waits for it; false when any write so
  // far has failed.
  bool Flush();
  // The errno of the first failed write, 0 while none failed; complete after
  // Flush.
  int error() const { return error_.load(); }

 private:
  class Background;

  void WriteSlow(std::string_view bytes);
  void Drain();
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::atomic<int> error_{0};
  std::unique_ptr<Background> background_;
};

}  // namespace bn

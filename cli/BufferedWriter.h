#pragma once
// Collects output in one large buffer and hands it to a file descriptor in
// big writes, so that a report of millions of short lines costs little more
// than its bytes. The first failed write is kept; later output is dropped, and
// the caller learns of it from Flush.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace bn {

class BufferedWriter {
 public:
  static constexpr std::size_t kDefaultCapacity = 1024 * 1024;

  // `fd` stays open and owned by the caller. What is still buffered when the
  // writer ends is not written: call Flush to learn whether everything went
  // out.
  explicit BufferedWriter(int fd, std::size_t capacity = kDefaultCapacity);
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
  // The most that Reserve can give.
  std::size_t capacity() const { return capacity_; }

  // Writes out everything buffered; false when any write so far has failed.
  bool Flush();
  // The errno of the first failed write, 0 while none failed.
  int error() const { return error_; }

 private:
  void WriteSlow(std::string_view bytes);
  void Drain();
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace bn

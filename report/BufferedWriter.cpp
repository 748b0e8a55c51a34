#include "report/BufferedWriter.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace bn {

// The helper thread and the buffers in its hands: filled ones wait in a queue
// to be written in order, written ones go back to be filled again, so the
// writer only waits when all of them are full.
class BufferedWriter::Background {
 public:
  static constexpr std::size_t kBuffers = 4;

  Background(BufferedWriter& owner, std::size_t capacity) : owner_(owner) {
    for (std::size_t i = 1; i < kBuffers; ++i) free_.emplace_back(new char[capacity]);
    thread_ = std::thread([this] { Loop(); });
  }
  ~Background() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    toWrite_.notify_all();
    thread_.join();
  }

  // Queues the filled buffer for writing and gives back a free one.
  void Hand(std::unique_ptr<char[]>& filled, std::size_t size) {
    std::unique_lock lock(mutex_);
    queue_.push_back({std::move(filled), size});
    toWrite_.notify_one();
    written_.wait(lock, [this] { return !free_.empty(); });
    filled = std::move(free_.back());
    free_.pop_back();
  }
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  struct Filled {
    std::unique_ptr<char[]> data;
    std::size_t size;
  };

  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      toWrite_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;  // stopping, nothing left
      Filled job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      owner_.WriteAll(job.data.get(), job.size);
      lock.lock();
      busy_ = false;
      free_.push_back(std::move(job.data));
      written_.notify_all();
    }
  }

  BufferedWriter& owner_;
  std::mutex mutex_;
  std::condition_variable toWrite_, written_;
  std::deque<Filled> queue_;
  std::vector<std::unique_ptr<char[]>> free_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

BufferedWriter::BufferedWriter(int fd, std::size_t capacity, Mode mode)
    : fd_(fd), capacity_(capacity == 0 ? 1 : capacity), buffer_(new char[capacity_]) {
  if (mode == Mode::kBackground) {
    try {
      background_ = std::make_unique<Background>(*this, capacity_);
    } catch (const std::system_error&) {
      // No thread to be had: write inline, only slower.
    }
  }
}

BufferedWriter::~BufferedWriter() = default;

bool BufferedWriter::Flush() {
  Drain();
  if (background_) background_->WaitIdle();
  return error_.load() == 0;
}

void BufferedWriter::WriteSlow(std::string_view bytes) {
  Drain();
  if (bytes.size() >= capacity_) {
    if (background_) background_->WaitIdle();  // keep the order of the bytes
    WriteAll(bytes.data(), bytes.size());
  } else {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
}

void BufferedWriter::Drain() {
  if (used_ == 0) return;
  if (background_ && error_.load() == 0) {
    background_->Hand(buffer_, used_);
  } else {
    WriteAll(buffer_.get(), used_);
  }
  used_ = 0;
}

void BufferedWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0 && error_.load() == 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno != EINTR) error_.store(errno);
      continue;
    }
    if (written == 0) {
      error_.store(EIO);  // no progress and no reason: treat as a failed write
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace bn

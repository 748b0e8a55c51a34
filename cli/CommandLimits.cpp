/*
 * Turns a met file-size limit into an ordinary write error, and reports exhausted memory with a
 * line assembled in a fixed array and sent straight to the descriptor.
 */
#include "cli/CommandLimits.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace bn {

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

void SayTooLargeForMemory(std::string_view program, std::string_view file) {
  // Built on the stack; a name too long for it is cut, the line still ends.
  char message[4096];
  std::size_t size = 0;
  const std::string_view reason = std::strerror(EFBIG);
  for (const std::string_view piece :
       {program, std::string_view(": cannot read "), file, std::string_view(": "), reason}) {
    // One byte stays reserved for the newline, so the pieces together fill at most 4095 of the
    // 4096.
    const std::size_t n = std::min(piece.size(), sizeof message - 1 - size);
    std::memcpy(message + size, piece.data(), n);
    size += n;
  }
  message[size++] = '\n';
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(STDERR_FILENO, message + done, size - done);
    // Only an interrupted write is repeated; after another failure the rest of the message is
    // given up.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace bn

/*
 * Checks how the process behaves once the fatal signal handlers are installed: a write that would
 * normally kill it must fail with an error code instead, and a signal that ends the program can be
 * put off for a while. Each test runs in a child process, since it changes signal handling and
 * limits or dies by a signal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/FatalSignals.h"

namespace bn {
namespace {

// In a child (EXPECT_EXIT): 0 when the write failed with `expected` and the
// process lived on to say so.
[[noreturn]] void ExitWithWriteOutcome(int fd, int expected) {
  const char bytes[64] = {};
  const ssize_t n = write(fd, bytes, sizeof bytes);
  // Leaves at once, without running the exit handlers the child inherited from the test program.
  std::_Exit(n < 0 && errno == expected ? 0 : 1);
}

[[noreturn]] void WritePastTheFileSizeLimit(const std::string& path) {
  InstallFatalSignalHandlers();
  struct rlimit limit {};
  // The first write below fills exactly these 16 bytes. With room left over, the next write could
  // succeed in part instead of failing.
  limit.rlim_cur = 16;
  limit.rlim_max = RLIM_INFINITY;
  setrlimit(RLIMIT_FSIZE, &limit);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char first[16] = {};
  // Code 2 marks a failed preparation, apart from 1 for a wrong outcome of the write.
  if (fd < 0 || write(fd, first, sizeof first) != sizeof first) std::_Exit(2);
  ExitWithWriteOutcome(fd, EFBIG);
}

TEST(FatalSignalsTest, AWritePastTheFileSizeLimitFailsWithEfbigInsteadOfKilling) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bellnotes-fsize-" + std::to_string(getpid())))
          .string();
  EXPECT_EXIT(WritePastTheFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
  std::filesystem::remove(path);
}

TEST(FatalSignalsTest, AWriteToAPipeNobodyReadsFailsWithEpipeInsteadOfKilling) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(2);
        close(fds[0]);
        ExitWithWriteOutcome(fds[1], EPIPE);
      },
      ::testing::ExitedWithCode(0), "");
}

// The text shows that the process outlived the raise. The signal takes effect as the inner scope
// ends, so the exit with 0 is not reached.
TEST(FatalSignalsTest, AnEndingSignalHeldBackIsTakenOnceReleased) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        {
          const EndingSignalsHeld held;
          raise(SIGTERM);
          if (write(STDERR_FILENO, "still here\n", 11) != 11) std::_Exit(2);
        }
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^still here\n$");
}

}  // namespace
}  // namespace bn

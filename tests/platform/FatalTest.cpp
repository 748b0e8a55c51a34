/*
 * Pins down how a fatal I/O error ends the program: an errno value becomes a numeric code, and
 * that code is both printed to stderr and used as the exit status. The endings run in death-test
 * children, because the calls under test finish the process, so a cleanup set inside the braces
 * never reaches the parent or a later test. The cleanups write a marker to the same stderr, and
 * the anchored patterns then prove order and count at once.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/os/Fatal.h"
#include "platform/os/FatalSignals.h"

namespace bn {
namespace {

TEST(DosErrorCodeTest, MapsErrnoToTheDosCodeForReadingAndWriting) {
  struct Case {
    int errnoValue;
    int reading;
    int writing;
  };
  // The direction matters just for the group that maps to 100 or 101: ENOSPC gives 100 when
  // reading and 101 when writing, while EROFS gives 5 both ways.
  const std::vector<Case> cases = {
      {ENOENT, 2, 2},  {ENOTDIR, 3, 3},    {EMFILE, 4, 4},     {ENFILE, 4, 4},
      {EACCES, 5, 5},  {EPERM, 5, 5},      {EROFS, 5, 5},      {EISDIR, 5, 5},
      {ETXTBSY, 5, 5}, {ENOSPC, 100, 101}, {EDQUOT, 100, 101}, {EFBIG, 100, 101},
      {EIO, 100, 101}, {EINVAL, 100, 101}, {EBADF, 100, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    EXPECT_EQ(DosErrorCode(c.errnoValue, false), c.reading);
    EXPECT_EQ(DosErrorCode(c.errnoValue, true), c.writing);
  }
}

void RestoreTerminal() {
  (void)!write(STDERR_FILENO, "restored\n", 9);
}
void RestoreThatFails() {
  // The marker goes out before the nested failure, so a cleanup run twice would print it twice and
  // break the pattern. The nested 101 must not replace the outer code 2.
  RestoreTerminal();
  FatalIoError(101, "writing to the terminal");
}

TEST(FatalIoErrorTest, RunsTheCleanupOnceThenReportsAndExitsWithTheCode) {
  EXPECT_EXIT(FatalIoError(101, "writing to LPT1"), ::testing::ExitedWithCode(101),
              "^Runtime error 101 at writing to LPT1\\.\n$");
  EXPECT_EXIT(
      {
        SetFatalCleanup(RestoreTerminal);
        FatalErrno(EROFS, true, "appending to OUTFILE");
      },
      ::testing::ExitedWithCode(5), "^restored\nRuntime error 5 at appending to OUTFILE\\.\n$");
  // A failure inside the cleanup reports the first failure, once.
  EXPECT_EXIT(
      {
        SetFatalCleanup(RestoreThatFails);
        FatalIoError(2, "reading OUTFILE");
      },
      ::testing::ExitedWithCode(2), "^restored\nRuntime error 2 at reading OUTFILE\\.\n$");
}

// A SIGTERM while the terminal is given back must not take the message and
// the status with it.
void RestoreInterruptedBySigterm() {
  // raise() returns after the handler has run, so the signal strikes before the marker is written,
  // with the cleanup half done.
  raise(SIGTERM);
  RestoreTerminal();
}

TEST(FatalIoErrorTest, AnEndingSignalDuringTheCleanupLosesNeitherMessageNorStatus) {
  EXPECT_EXIT(
      {
        InstallFatalSignalHandlers();
        SetFatalCleanup(RestoreInterruptedBySigterm);
        FatalIoError(101, "rewriting OUTFILE");
      },
      ::testing::ExitedWithCode(101), "^restored\nRuntime error 101 at rewriting OUTFILE\\.\n$");
}

TEST(FatalIoErrorTest, AVeryLongPlaceIsCutButTheMessageStillEnds) {
  // The pattern accepts a cut at any length, but insists on the full stop and newline after it.
  const std::string place(2000, 'p');
  EXPECT_EXIT(FatalIoError(100, place), ::testing::ExitedWithCode(100),
              "^Runtime error 100 at p+\\.\n$");
}

}  // namespace
}  // namespace bn

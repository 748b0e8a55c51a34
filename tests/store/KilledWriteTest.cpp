// A signal that ends the program while a temporary file stands beside OUTFILE
// (here: while it is flushed to disk, the slow step) leaves OUTFILE as it was
// and no temporary file behind; one that comes while OUTFILE is written over
// in place waits until it is whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/os/FatalSignals.h"
#include "platform/os/FileOps.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::Entries;
using testing::ReadBytes;
using testing::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kOldFile =
    " P0101                   New Year's Day\r\n"
    "TO03071993           1405Dentist\r\n";

// The real calls; the flush of the temporary file brings the signal.
class SignalAtFsync : public FileOps {
 public:
  explicit SignalAtFsync(int sig) : sig_(sig) {}
  int Fsync(int fd) override {
    const int rc = FileOps::Fsync(fd);
    raise(sig_);
    return rc;
  }

 private:
  int sig_;
};

void NoCoreFile() {
  const struct rlimit none { 0, 0 };
  setrlimit(RLIMIT_CORE, &none);
}

class KilledWriteTest : public testing::TempDirTest, public ::testing::WithParamInterface<int> {};

TEST_P(KilledWriteTest, ARewriteKilledBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
  WriteBytes(outfile, kOldFile);
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        NoCoreFile();
        InstallFatalSignalHandlers();
        SignalAtFsync ops(sig);
        RewriteReminderFile(
            outfile, [](const Lines&) { return Lines{"edited"}; }, ops);
      },
      ::testing::KilledBySignal(sig), "");
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

// The real calls; emptying the file to be written over brings the signal.
class SignalAtFtruncate : public FileOps {
 public:
  explicit SignalAtFtruncate(int sig) : sig_(sig) {}
  int Ftruncate(int fd, off_t length) override {
    const int rc = FileOps::Ftruncate(fd, length);
    raise(sig_);
    return rc;
  }

 private:
  int sig_;
};

// A file with a second name is written over in place; the signal that comes
// while it stands empty ends the program once the new content is whole and
// the copy of the old is gone.
TEST_P(KilledWriteTest, ARewriteInPlaceFinishesBeforeTheSignalEndsTheProgram) {
  const int sig = GetParam();
  if (sig == SIGABRT) GTEST_SKIP() << "a bug's signal is not held back";
  WriteBytes(outfile, kOldFile);
  fs::create_hard_link(outfile, dir / "other name");
  EXPECT_EXIT(
      {
        NoCoreFile();
        InstallFatalSignalHandlers();
        SignalAtFtruncate ops(sig);
        RewriteReminderFile(
            outfile, [](const Lines&) { return Lines{"edited"}; }, ops);
      },
      ::testing::KilledBySignal(sig), "");
  EXPECT_EQ(ReadBytes(outfile), "edited\r\n");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"OUTFILE", "other name"}));
}

TEST_P(KilledWriteTest, ACreationKilledBeforeTheRenameLeavesNothing) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        NoCoreFile();
        InstallFatalSignalHandlers();
        SignalAtFsync ops(sig);
        EnsureReminderFile(outfile, ops);
      },
      ::testing::KilledBySignal(sig), "");
  EXPECT_EQ(Entries(dir), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWriteTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace bn

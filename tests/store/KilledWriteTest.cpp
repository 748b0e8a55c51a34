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

// The real calls; the one named brings the signal, each time it is made.
class SignalAfter : public FileOps {
 public:
  enum class Call {
    kFsync,      // the flush of the temporary file, the slow step
    kFtruncate,  // emptying the file to be written over
  };
  SignalAfter(Call call, int sig) : call_(call), sig_(sig) {}
  int Fsync(int fd) override { return Signalling(Call::kFsync, FileOps::Fsync(fd)); }
  int Ftruncate(int fd, off_t length) override {
    return Signalling(Call::kFtruncate, FileOps::Ftruncate(fd, length));
  }

 private:
  int Signalling(Call call, int rc) const {
    if (call == call_) raise(sig_);
    return rc;
  }
  Call call_;
  int sig_;
};

void NoCoreFile() {
  const struct rlimit none { 0, 0 };
  setrlimit(RLIMIT_CORE, &none);
}

class KilledWriteTest : public testing::TempDirTest, public ::testing::WithParamInterface<int> {
 protected:
  // Rewrites OUTFILE to one line in a child process that the signal ends.
  void RewriteEndedBy(SignalAfter::Call call) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
          NoCoreFile();
          InstallFatalSignalHandlers();
          SignalAfter ops(call, sig);
          RewriteReminderFile(
              outfile, [](const Lines&) { return Lines{"edited"}; }, ops);
        },
        ::testing::KilledBySignal(sig), "");
  }
};

TEST_P(KilledWriteTest, ARewriteKilledBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
  WriteBytes(outfile, kOldFile);
  RewriteEndedBy(SignalAfter::Call::kFsync);
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

// A file with a second name is written over in place; the signal that comes
// while it stands empty ends the program once the new content is whole and
// the copy of the old is gone.
TEST_P(KilledWriteTest, ARewriteInPlaceFinishesBeforeTheSignalEndsTheProgram) {
  if (GetParam() == SIGABRT) GTEST_SKIP() << "a bug's signal is not held back";
  WriteBytes(outfile, kOldFile);
  fs::create_hard_link(outfile, dir / "other name");
  RewriteEndedBy(SignalAfter::Call::kFtruncate);
  EXPECT_EQ(ReadBytes(outfile), "edited\r\n");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"OUTFILE", "other name"}));
}

TEST_P(KilledWriteTest, ACreationKilledBeforeTheRenameLeavesNothing) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        NoCoreFile();
        InstallFatalSignalHandlers();
        SignalAfter ops(SignalAfter::Call::kFsync, sig);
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

// A signal that ends the program while a temporary file stands beside OUTFILE
// (here: while it is flushed to disk, the slow step) leaves OUTFILE as it was
// and no temporary file behind; one that comes while OUTFILE is written over
// in place waits until it is whole. A kill that nothing can hold back, at any
// step, leaves what the next open finds old or new, never torn.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/os/FatalSignals.h"
#include "platform/os/FileOps.h"
#include "platform/os/InFlightFiles.h"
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

// The copy of the old content is still unfinished while it is flushed: the
// signal takes it along.
TEST_P(KilledWriteTest, ARewriteInPlaceKilledWhileItCopiesLeavesNoCopy) {
  WriteBytes(outfile, kOldFile);
  fs::create_hard_link(outfile, dir / "other name");
  RewriteEndedBy(SignalAfter::Call::kFsync);
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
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

std::string ManyLines(int count, const std::string& text) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += JoinReminderEntry({" ", "D", std::string(19, ' '), "    ", text + std::to_string(i)});
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<ReminderEntry> ManyEntries(int count) {
  std::vector<ReminderEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back({"T", "O", "05132023           ", "1800", "Imported " + std::to_string(i)});
  }
  return entries;
}

std::vector<std::string> EverySecondLine(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lines.size(); i += 2) kept.push_back(lines[i]);
  return kept;
}

std::string EverySecondLineOf(const std::string& bytes) {
  const std::vector<std::string_view> views = SplitLines(bytes);
  std::string kept;
  for (const std::string& line : EverySecondLine({views.begin(), views.end()})) {
    kept += line + "\r\n";
  }
  return kept;
}

struct KilledOperation {
  const char* name;
  bool secondName;  // so that it is written in place
  std::function<void(const fs::path&, FileOps&)> run;
  std::function<std::string(const std::string& before)> after;
};

const std::vector<KilledOperation>& KilledOperations() {
  static const std::vector<ReminderEntry> imported = ManyEntries(2000);
  static const auto import = [](const fs::path& f, FileOps& ops) {
    AppendReminderEntries(f, imported, ops);
  };
  static const auto withImported = [](const std::string& before) {
    std::string bytes = before;
    for (const ReminderEntry& entry : imported) bytes += JoinReminderEntry(entry) + "\r\n";
    return bytes;
  };
  static const auto deletion = [](const fs::path& f, FileOps& ops) {
    RewriteReminderFile(f, EverySecondLine, ops);
  };
  static const std::vector<KilledOperation> operations = {
      {"import", false, import, withImported},
      {"import in place", true, import, withImported},
      {"delete in place", true, deletion, EverySecondLineOf},
  };
  return operations;
}

// The real calls, until the system kills the process before the `step`-th;
// a write at that step is stopped half-way, as a kill stops a large write
// while the kernel copies it.
class KilledAtStep : public testing::FailingFileOps {
 public:
  explicit KilledAtStep(std::size_t step) : step_(step) {
    beforeEachCall = [this] {
      if (++calls_ == step_) raise(SIGKILL);
    };
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (calls_ + 1 == step_ && size > 1) FileOps::Write(fd, data, size / 2);
    return FailingFileOps::Write(fd, data, size);
  }

 private:
  std::size_t step_;
  std::size_t calls_ = 0;
};

int gRestoredNotices = 0;

class KilledOutrightTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    testing::TempDirTest::SetUp();
    SetRestoredNoticeSink([](std::string_view line) {
      EXPECT_EQ(line, "OUTFILE was restored from an interrupted change");
      ++gRestoredNotices;
    });
  }
  void TearDown() override {
    SetRestoredNoticeSink(nullptr);
    testing::TempDirTest::TearDown();
  }
  void Prepare(const KilledOperation& operation, const std::string& before) {
    for (const std::string& name : Entries(dir)) fs::remove(dir / name);
    WriteBytes(outfile, before);
    if (operation.secondName) fs::create_hard_link(outfile, dir / "other name");
  }
};

TEST_F(KilledOutrightTest, AKillAtAnyStepLeavesTheOldOrTheNewContentOnceOpened) {
  const std::string before = ManyLines(3000, "Every day ");
  for (const KilledOperation& operation : KilledOperations()) {
    SCOPED_TRACE(operation.name);
    const std::string after = operation.after(before);
    Prepare(operation, before);
    testing::FailingFileOps recorder;
    operation.run(outfile, recorder);
    ASSERT_EQ(ReadBytes(outfile), after);
    const std::size_t steps = recorder.trace.size();
    gRestoredNotices = 0;
    int restoresNeeded = 0;
    for (std::size_t step = 1; step <= steps; ++step) {
      SCOPED_TRACE("killed at call " + std::to_string(step) + " of " + std::to_string(steps));
      Prepare(operation, before);
      const pid_t child = fork();
      if (child == 0) {
        KilledAtStep ops(step);
        operation.run(outfile, ops);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      if (ReadBytes(outfile) != before && ReadBytes(outfile) != after) ++restoresNeeded;

      // The next copy to start, or any reader.
      RemoveAbandonedTempFiles(outfile);
      const std::vector<std::string> lines = ReadReminderLines(outfile);
      const std::string content = ReadBytes(outfile);
      EXPECT_TRUE(content == before || content == after) << content.size() << " bytes";
      std::set<std::string> expected = {"OUTFILE"};
      if (operation.secondName) {
        expected.insert("other name");
        EXPECT_TRUE(fs::equivalent(outfile, dir / "other name"));
      }
      EXPECT_EQ(Entries(dir), expected);
    }
    // Torn files were met, and each one was put right and said so.
    if (operation.secondName) {
      EXPECT_GT(restoresNeeded, 0);
    }
    EXPECT_GE(gRestoredNotices, restoresNeeded);
  }
}

// What the next open does with a copy beside OUTFILE, as a killed writer or
// an earlier version left it.
TEST_F(KilledOutrightTest, OnlyACompleteCopyThatNobodyHoldsIsPutBack) {
  const std::string torn = kOldFile.substr(0, 20);
  struct Case {
    const char* name;
    fs::perms mode;
    bool held;
    bool restored;
  };
  const Case cases[] = {
      {"complete, its writer gone", fs::perms::owner_read, false, true},
      {"its writer still at work", fs::perms::owner_read, true, false},
      {"named before it was complete", fs::perms::owner_read | fs::perms::owner_write, false,
       false},
  };
  const fs::path copy = dir / "OUTFILE.4194999.3.old";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(outfile, torn);
    WriteBytes(copy, kOldFile);
    fs::permissions(copy, c.mode);
    const int holder = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (c.held) {
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    gRestoredNotices = 0;
    ReadReminderLines(outfile);
    close(holder);
    EXPECT_EQ(ReadBytes(outfile), c.restored ? kOldFile : torn);
    EXPECT_EQ(fs::exists(copy), !c.restored);
    EXPECT_EQ(gRestoredNotices, c.restored ? 1 : 0);
    fs::remove(copy);
  }
}

// One who may read OUTFILE but not write it cannot put the copy back, and
// does not read the torn file either.
TEST_F(KilledOutrightTest, AReaderWhoCannotPutTheCopyBackIsRefused) {
  const std::string torn = kOldFile.substr(0, 20);
  WriteBytes(outfile, torn);
  WriteBytes(dir / "OUTFILE.4194999.3.old", kOldFile);
  fs::permissions(dir / "OUTFILE.4194999.3.old", fs::perms::owner_read);
  fs::permissions(outfile, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EXIT(
      {
        if (!testing::DropFileCapabilities()) _exit(99);
        std::string bytes;
        FileError error;
        _exit(TryReadFileBytes(outfile, bytes, error) ? 0 : error.code);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_EQ(ReadBytes(outfile), torn);
}

}  // namespace
}  // namespace bn

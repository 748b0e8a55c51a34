#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/FileOps.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::DropFileCapabilities;
using testing::Entries;
using testing::FailingFileOps;
using testing::ReadBytes;
using testing::WriteBytes;
using Op = FailingFileOps::Op;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kLongLine = " D" + std::string(23, ' ') + std::string(70, 'w');
const std::string kOldFile = std::string(" P0101                   New Year's Day\r\n") +
                             "TO03071993           1405Dentist\r\n" + kLongLine + "\r\n" +
                             " D                       unix line\n";
const ReminderEntry kShop{" ", "X", "12011992-12241992  ", "    ", "Shop"};

// Removes the first line equal to `line`, as a deletion does.
auto Without(const std::string& line) {
  return [line](const Lines& current) {
    Lines kept = current;
    const auto found = std::find(kept.begin(), kept.end(), line);
    if (found != kept.end()) kept.erase(found);
    return kept;
  };
}

using RewriteReminderFileTest = testing::TempDirTest;

TEST_F(RewriteReminderFileTest, EditSeesTheFileAsItIsNowIncludingLinesAppendedMeanwhile) {
  WriteBytes(outfile, kOldFile);
  fs::permissions(outfile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const Lines readEarlier = ReadReminderLines(outfile);
  AppendReminderEntry(outfile, kShop);  // by another copy, after that read

  Lines seen;
  RewriteReminderFile(outfile, [&](const Lines& current) {
    seen = current;
    return Without("TO03071993           1405Dentist")(current);
  });
  EXPECT_EQ(readEarlier.size(), 4u);
  EXPECT_EQ(seen, (Lines{" P0101                   New Year's Day",
                         "TO03071993           1405Dentist", kLongLine,
                         " D                       unix line", " X12011992-12241992      Shop"}));
  EXPECT_EQ(ReadBytes(outfile), " P0101                   New Year's Day\r\n" + kLongLine +
                                    "\r\n D                       unix line\r\n"
                                    " X12011992-12241992      Shop\r\n");
  EXPECT_EQ(fs::status(outfile).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

TEST_F(RewriteReminderFileTest, ASymbolicLinkStaysALinkAndItsTargetIsRewritten) {
  fs::create_directory(dir / "data");
  WriteBytes(dir / "data" / "reminders", kOldFile);
  fs::create_symlink(fs::path("data") / "reminders", outfile);
  RewriteReminderFile(outfile, [](const Lines&) { return Lines{"kept"}; });
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(outfile)));
  EXPECT_EQ(ReadBytes(dir / "data" / "reminders"), "kept\r\n");
  EXPECT_EQ(Entries(dir / "data"), std::set<std::string>{"reminders"});
}

// Another copy opens the file and waits for the lock while the rewrite holds
// it; once the new file has taken the name, its line must land there and not
// in the old file that no name points to any more.
struct AnnouncingOps : FileOps {
  std::promise<void> waiting;
  bool announced = false;
  int Flock(int fd, int operation) override {
    if (!announced) {
      announced = true;
      waiting.set_value();
    }
    return FileOps::Flock(fd, operation);
  }
};

TEST_F(RewriteReminderFileTest, AnAppendWaitingForTheLockLandsInTheNewFile) {
  WriteBytes(outfile, kOldFile);
  AnnouncingOps otherCopy;
  std::thread appender;
  RewriteReminderFile(outfile, [&](const Lines& current) {
    appender = std::thread([&] { AppendReminderEntry(outfile, kShop, otherCopy); });
    otherCopy.waiting.get_future().wait();
    return Without(kLongLine)(current);
  });
  appender.join();
  EXPECT_EQ(ReadBytes(outfile),
            " P0101                   New Year's Day\r\n"
            "TO03071993           1405Dentist\r\n"
            " D                       unix line\r\n"
            " X12011992-12241992      Shop\r\n");
}

struct StepFailure {
  const char* scenario;
  Op op;
  int nth;  // which call of that operation, counted from 1
  int err;
  int code;
  bool newFileStands;  // the failure came after the rename
};

TEST_F(RewriteReminderFileTest, AFailedStepKeepsTheOldFileWholeAndLeavesNoTemporary) {
  const std::vector<StepFailure> cases = {
      {"OUTFILE cannot be opened", Op::kOpen, 1, EACCES, 5, false},
      {"temporary cannot be made", Op::kOpen, 2, EACCES, 5, false},
      {"permission bits cannot be set", Op::kFchmod, 1, EPERM, 5, false},
      {"disk full while writing", Op::kWrite, 1, ENOSPC, 101, false},
      {"flush to disk fails", Op::kFsync, 1, EIO, 101, false},
      {"closing the temporary fails", Op::kClose, 1, EIO, 101, false},
      {"rename refused", Op::kRename, 1, EACCES, 5, false},
      {"directory cannot be flushed", Op::kFsync, 2, EIO, 101, true},
  };
  for (const StepFailure& c : cases) {
    SCOPED_TRACE(c.scenario);
    WriteBytes(outfile, kOldFile);
    FailingFileOps ops(c.op, c.nth, c.err);
    EXPECT_EXIT(RewriteReminderFile(outfile, Without(kLongLine), ops),
                ::testing::ExitedWithCode(c.code),
                "^Runtime error " + std::to_string(c.code) + " at rewriting OUTFILE\\.\n$");
    EXPECT_EQ(ReadBytes(outfile), c.newFileStands ? " P0101                   New Year's Day\r\n"
                                                    "TO03071993           1405Dentist\r\n"
                                                    " D                       unix line\r\n"
                                                  : kOldFile);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
  }
}

TEST_F(RewriteReminderFileTest, AReadOnlyDirectoryIsAccessDeniedAndKeepsTheOldFile) {
  WriteBytes(outfile, kOldFile);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EXIT(
      {
        if (!DropFileCapabilities()) _exit(99);
        RewriteReminderFile(outfile, Without(kLongLine));
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at rewriting OUTFILE\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

TEST_F(RewriteReminderFileTest, ADirectoryNamedOutfileCannotBeRewritten) {
  fs::create_directory(outfile);
  EXPECT_EXIT(RewriteReminderFile(outfile, Without(kLongLine)), ::testing::ExitedWithCode(5),
              "^Runtime error 5 at rewriting OUTFILE\\.\n$");
  EXPECT_TRUE(fs::is_directory(outfile));
}

}  // namespace
}  // namespace bn

// Several lines appended at once: all of them or none stand in the file,
// whether the failure ends the program or is handed back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "store/JoinedLines.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::Entries;
using testing::FailingFileOps;
using testing::ReadBytes;
using testing::WriteBytes;
using Op = FailingFileOps::Op;
namespace fs = std::filesystem;
using AppendReminderEntriesTest = testing::TempDirTest;

const std::string kOld = " P0101                   New Year's Day\r\n";
const std::vector<ReminderEntry> kTwo = {
    {"T", "O", "03071993           ", "1405", "Dentist"},
    {" ", "X", "12011992-12241992  ", "    ", "Shop"},
};

// Takes `room` bytes of writes, then the disk is full.
class DiskFullAfter : public FileOps {
 public:
  explicit DiskFullAfter(std::size_t room) : room_(room) {}
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (room_ == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = FileOps::Write(fd, data, std::min(size, room_));
    if (n > 0) room_ -= static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::size_t room_;
};

// By a new file that takes the name, the old content copied across, and in
// place for a file with a second name.
TEST_F(AppendReminderEntriesTest, AllLinesFollowTheOldOnesAfterTheLineEndTheLastLacked) {
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "in place" : "by rename");
    for (const char* lineEnd : {"", "\r"}) {
      WriteBytes(outfile, " P0101                   New Year's Day" + std::string(lineEnd));
      if (secondName && !fs::exists(dir / "other name")) {
        fs::create_hard_link(outfile, dir / "other name");
      }
      AppendReminderEntries(outfile, kTwo);
      EXPECT_EQ(ReadBytes(outfile), kOld +
                                        "TO03071993           1405Dentist\r\n"
                                        " X12011992-12241992      Shop\r\n");
      EXPECT_EQ(fs::exists(dir / "other name") && fs::equivalent(outfile, dir / "other name"),
                secondName);
    }
  }
}

TEST_F(AppendReminderEntriesTest, AWriteCutShortLeavesNoneOfThemAndNoneTouchesNothing) {
  WriteBytes(outfile, kOld);
  DiskFullAfter ops(60);  // the old line and part of the first new one
  EXPECT_EXIT(AppendReminderEntries(outfile, kTwo, ops), ::testing::ExitedWithCode(101),
              "^Runtime error 101 at appending to OUTFILE\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kOld);

  FailingFileOps failingOpen(Op::kOpen, 1, EIO);
  AppendReminderEntries(outfile, {}, failingOpen);
  EXPECT_EQ(ReadBytes(outfile), kOld);
}

// More lines than memory keeps (the older blocks wait in a temporary file),
// some dropped again: what is written is every kept line in order, each
// once, by rename and in place, and the same where no temporary file can be
// made and every block stays in memory.
TEST_F(AppendReminderEntriesTest, ManyLinesKeptOutOfSeveralBlocksAreWrittenInOrder) {
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string keptTmp = oldTmp != nullptr ? oldTmp : "";
  for (const bool aside : {true, false}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(aside ? "lines put aside" : "lines held") +
                   (inPlace ? ", in place" : ", by rename"));
      if (aside) {
        oldTmp != nullptr ? setenv("TMPDIR", keptTmp.c_str(), 1) : unsetenv("TMPDIR");
      } else {
        setenv("TMPDIR", (dir / "no such folder").c_str(), 1);
      }
      for (const std::string& name : Entries(dir)) fs::remove(dir / name);
      JoinedLines lines;
      std::vector<bool> keep;
      std::string expected = kOld;
      for (int i = 0; i < 200000; ++i) {
        const std::string line = " O03071993               Line " + std::to_string(i);
        lines.Add(line);
        keep.push_back(i % 3 != 1);
        if (i % 3 != 1) expected += line + "\r\n";
      }
      std::string holder;
      ASSERT_GT(lines.Pieces(holder).size(), 1u);
      EXPECT_EQ(holder.empty(), !aside);  // the blocks put aside, read back
      lines.KeepOnly(keep);
      EXPECT_EQ(lines.Count(), 133333u);
      std::size_t seen = 0;
      lines.ForEach([&](std::string_view line) { seen += line.starts_with(" O03071993") ? 1 : 0; });
      EXPECT_EQ(seen, 133333u);
      WriteBytes(outfile, kOld);
      if (inPlace) fs::create_hard_link(outfile, dir / "other name");
      AppendReminderLines(outfile, lines);
      EXPECT_EQ(ReadBytes(outfile), expected);
      EXPECT_EQ(lines.ReadFailed(), 0);
    }
  }
  oldTmp != nullptr ? setenv("TMPDIR", keptTmp.c_str(), 1) : unsetenv("TMPDIR");
}

// The form a command uses to say the failure in its own words: the same
// guarantees, and the reason instead of the end of the program.
TEST_F(AppendReminderEntriesTest, AFailedAppendIsHandedBackWithTheFileAsItWas) {
  struct Case {
    const char* what;
    std::size_t lines;
    bool secondName;  // so that several lines are written in place
    Op op;
    int nth;
  };
  const std::vector<Case> cases = {
      {"one line", 1, false, Op::kWrite, 1},
      {"several lines by rename", 2, false, Op::kWrite, 1},
      {"several lines in place", 2, true, Op::kWrite, 2},  // the first fills the copy
      {"several lines, the new file not flushed", 2, false, Op::kFsync, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Entries(dir)) fs::remove(dir / name);
    WriteBytes(outfile, kOld);
    if (c.secondName) fs::create_hard_link(outfile, dir / "other name");
    JoinedLines lines;
    for (std::size_t i = 0; i < c.lines; ++i) lines.Add(JoinReminderEntry(kTwo[i]));
    FailingFileOps ops(c.op, c.nth, ENOSPC);
    FileError error;
    EXPECT_FALSE(TryAppendReminderLines(outfile, lines, error, ops));
    EXPECT_EQ(error.code, 101);
    EXPECT_EQ(error.reason, "No space left on device");
    EXPECT_EQ(ReadBytes(outfile), kOld);
    std::set<std::string> left = Entries(dir);
    left.erase("other name");
    EXPECT_EQ(left, std::set<std::string>{"OUTFILE"});
  }
  FileError error;
  EXPECT_TRUE(TryAppendReminderLines(outfile, JoinedLines(), error));
  EXPECT_EQ(ReadBytes(outfile), kOld);
}

}  // namespace
}  // namespace bn

// Several lines appended at once: all of them or none stand in the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::FailingFileOps;
using testing::ReadBytes;
using testing::WriteBytes;
using Op = FailingFileOps::Op;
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

TEST_F(AppendReminderEntriesTest, AllLinesFollowTheOldOnesAfterTheLineEndTheLastLacked) {
  WriteBytes(outfile, " P0101                   New Year's Day");
  AppendReminderEntries(outfile, kTwo);
  EXPECT_EQ(ReadBytes(outfile), kOld +
                                    "TO03071993           1405Dentist\r\n"
                                    " X12011992-12241992      Shop\r\n");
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

}  // namespace
}  // namespace bn

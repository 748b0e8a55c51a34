// Several lines appended at once: one write, so that all of them or none
// stand in the file.

#include <gtest/gtest.h>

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

TEST_F(AppendReminderEntriesTest, AllLinesGoOutInOneWrite) {
  WriteBytes(outfile, kOld);
  // A second write would fail and end the program.
  FailingFileOps ops(Op::kWrite, 2, EIO);
  AppendReminderEntries(outfile, kTwo, ops);
  EXPECT_EQ(ReadBytes(outfile), kOld +
                                    "TO03071993           1405Dentist\r\n"
                                    " X12011992-12241992      Shop\r\n");
}

TEST_F(AppendReminderEntriesTest, AShortWriteLeavesNoneOfThemAndNoneTouchesNothing) {
  WriteBytes(outfile, kOld);
  FailingFileOps ops(Op::kWrite, 1, ENOSPC);
  ops.partialWrite = 40;  // the first line and part of the second
  EXPECT_EXIT(AppendReminderEntries(outfile, kTwo, ops), ::testing::ExitedWithCode(101),
              "^Runtime error 101 at appending to OUTFILE\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kOld);

  FailingFileOps failingOpen(Op::kOpen, 1, EIO);
  AppendReminderEntries(outfile, {}, failingOpen);
  EXPECT_EQ(ReadBytes(outfile), kOld);
}

}  // namespace
}  // namespace bn

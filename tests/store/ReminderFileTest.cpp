/*
 * Exercises creating, appending to and reading the reminder file on a real file system, in the
 * temporary directory of the fixture. A failing store call prints a runtime error and ends the
 * process, so such calls run in the child process of EXPECT_EXIT. What the child does to the disk
 * stays, and the parent then inspects the directory and the bytes. Disk errors are produced by
 * passing a FileOps whose chosen call fails, and races by one that acts just before the real call,
 * or by a second thread and a lock.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
namespace fs = std::filesystem;

// The exact bytes expected in a newly created file: 18 lines, each with a blank time flag, class
// P, a month-and-day key padded to 19 columns and 4 blank time columns. The text therefore starts
// at column 26, after 6 characters and 19 blanks.
const char kHolidayFile[] =
    " P0101                   New Year's Day\r\n"
    " P0202                   Ground Hog Day\r\n"
    " P0212                   Lincoln's Birthday\r\n"
    " P0214                   St. Valentine's Day\r\n"
    " P0222                   Washington's Birthday\r\n"
    " P0317                   St. Patrick's Day\r\n"
    " P0320                   Spring Begins EST\r\n"
    " P0401                   April's Fool Day\r\n"
    " P0510                   Quillmoren's Birthday ( Author of this program! )\r\n"
    " P0614                   Flag Day\r\n"
    " P0704                   Independence Day\r\n"
    " P0922                   Autumn Begins EST\r\n"
    " P1012                   Columbus Day\r\n"
    " P1031                   Halloween\r\n"
    " P1103                   Election Day\r\n"
    " P1111                   Veterans' Day\r\n"
    " P1221                   Winter Begins EST\r\n"
    " P1225                   Christmas Day\r\n";

using EnsureReminderFileTest = testing::TempDirTest;

TEST_F(EnsureReminderFileTest, CreatesTheHolidayLinesOnceAndLeavesThemAfterwards) {
  // The mask belongs to the whole process. It is set to 022 so that the mode check below does not
  // depend on who runs the tests: 0666 less 022 gives the expected 0644. It is put back before
  // anything is checked.
  const mode_t oldMask = umask(022);
  EnsureReminderFile(outfile);
  umask(oldMask);
  EXPECT_EQ(ReadBytes(outfile), kHolidayFile);
  // An ordinary new file, not the private mode of a temporary one.
  EXPECT_EQ(fs::status(outfile).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});

  // The extra line is the evidence: had the second call written the holidays again, it would be
  // gone or the holidays would stand twice.
  WriteBytes(outfile, std::string(kHolidayFile) + "TD                   0900x\r\n");
  EnsureReminderFile(outfile);
  EXPECT_EQ(ReadBytes(outfile), std::string(kHolidayFile) + "TD                   0900x\r\n");
}

// What counts is that the name is taken, not what stands there. An empty file stays empty, and a
// directory is no error at this stage.
TEST_F(EnsureReminderFileTest, AnyEntryOfThatNameCountsAsExisting) {
  WriteBytes(outfile, "");
  EnsureReminderFile(outfile);
  EXPECT_EQ(ReadBytes(outfile), "");
  fs::remove(outfile);

  fs::create_directory(outfile);
  EnsureReminderFile(outfile);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(outfile)));
  EXPECT_TRUE(fs::is_empty(outfile));
  fs::remove(outfile);

  // A link to nowhere is the hard case: a check that follows links would call the file missing,
  // and a plain creating open would go through the link and make "nowhere".
  fs::create_symlink(dir / "nowhere", outfile);
  EnsureReminderFile(outfile);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(outfile)));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(EnsureReminderFileTest, APathThroughAFileIsPathNotFound) {
  // A regular file stands where a directory is needed, so the system answers ENOTDIR. That is code
  // 3, unlike code 2 for a file missing from an existing directory.
  WriteBytes(dir / "plain", "");
  EXPECT_EXIT(EnsureReminderFile(dir / "plain" / "OUTFILE"), ::testing::ExitedWithCode(3),
              "^Runtime error 3 at creating OUTFILE\\.\n$");
}

// One injected fault: call number nth of op, counted from 1, fails with errno err, and the process
// must then exit with code. In this table a refusal (EACCES, EPERM) becomes 5 and a failed
// transfer (ENOSPC, EIO) becomes 101.
struct StepFailure {
  const char* scenario;
  Op op;
  int nth;
  int err;
  int code;
};

TEST_F(EnsureReminderFileTest, AFailedStepLeavesNoFileAndNoTemporary) {
  const std::vector<StepFailure> cases = {
      {"temporary cannot be made", Op::kOpen, 1, EACCES, 5},
      {"disk full while writing", Op::kWrite, 1, ENOSPC, 101},
      {"flush to disk fails", Op::kFsync, 1, EIO, 101},
      {"close reports a lost write", Op::kClose, 1, EIO, 101},
      {"the name cannot be taken", Op::kRenameNoReplace, 1, EACCES, 5},
      {"no replace-free rename and no hard links", Op::kLink, 1, EPERM, 5},
  };
  for (const StepFailure& c : cases) {
    SCOPED_TRACE(c.scenario);
    FailingFileOps ops(c.op, c.nth, c.err);
    // Link is called only as the substitute for a rename that refuses to replace, so that rename
    // has to be reported as unsupported or the injected fault would not be reached.
    ops.renameNoReplaceUnsupported = c.op == Op::kLink;
    EXPECT_EXIT(EnsureReminderFile(outfile, ops), ::testing::ExitedWithCode(c.code),
                "^Runtime error " + std::to_string(c.code) + " at creating OUTFILE\\.\n$");
    // The child worked in this same directory, so an empty listing means it removed its temporary
    // before it exited.
    EXPECT_TRUE(Entries(dir).empty());
  }
}

// A hard link also refuses a name that is taken, which makes it a fitting substitute. It leaves
// the file with two names, though, so the temporary one must be removed afterwards; the listing
// checks that.
TEST_F(EnsureReminderFileTest, WithoutRenameNoReplaceAHardLinkTakesTheName) {
  FailingFileOps ops(Op::kLink, 0, 0);  // fails nothing
  ops.renameNoReplaceUnsupported = true;
  EnsureReminderFile(outfile, ops);
  EXPECT_EQ(ReadBytes(outfile), kHolidayFile);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

// Another copy of the program creates the file just before this one names
// its own: the other file stands and no temporary is left.
struct RacingOps : FileOps {
  explicit RacingOps(const fs::path& file, bool withLink) : file(file), withLink(withLink) {}
  int RenameNoReplace(const char* from, const char* to) override {
    // EINVAL is how a file system without this kind of rename answers. It sends the caller on to
    // Link, where the race is then played instead.
    if (withLink) {
      errno = EINVAL;
      return -1;
    }
    // The other file appears after every earlier check the caller may have made, so only the real
    // call's own refusal to replace can protect it.
    WriteBytes(file, "other\r\n");
    return FileOps::RenameNoReplace(from, to);
  }
  int Link(const char* from, const char* to) override {
    WriteBytes(file, "other\r\n");
    return FileOps::Link(from, to);
  }
  fs::path file;
  bool withLink;
};

TEST_F(EnsureReminderFileTest, AFileCreatedMeanwhileIsNotReplaced) {
  for (bool withLink : {false, true}) {
    SCOPED_TRACE(withLink ? "hard link" : "rename without replace");
    fs::remove(outfile);
    RacingOps ops(outfile, withLink);
    // This runs in the test process itself, not in a child, so losing the race must count as
    // success: a runtime error here would end the whole test program.
    EnsureReminderFile(outfile, ops);
    EXPECT_EQ(ReadBytes(outfile), "other\r\n");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
  }
}

using AppendReminderEntryTest = testing::TempDirTest;

TEST_F(AppendReminderEntryTest, WritesEachEntryAsOneCrLfLineInItsColumns) {
  const std::string text65(65, 'z');
  struct Case {
    ReminderEntry entry;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"T", "O", "03071993           ", "1405", "Dentist"}, "TO03071993           1405Dentist"},
      {{" ", "O", "03071993           ", "    ", "Dentist"}, " O03071993               Dentist"},
      {{" ", "X", "12011992-12241992  ", "    ", "Shop"}, " X12011992-12241992      Shop"},
      {{"T", "K", "Wednesday          ", "0900", "Staff meeting"},
       "TKWednesday          0900Staff meeting"},
      {{"T", "K", "Sunday             ", "0030", "Church"}, "TKSunday             0030Church"},
      {{" ", "D", "                   ", "    ", "Vitamins"}, " D                       Vitamins"},
      {{"T", "Y", "0704               ", "2359", ""}, "TY0704               2359"},
      {{"T", "M", "15                 ", "1230", text65}, "TM15                 1230" + text65},
  };
  // Appending does not create the file, so an empty one must be there first.
  WriteBytes(outfile, "");
  std::string expected;
  for (const Case& c : cases) {
    AppendReminderEntry(outfile, c.entry);
    expected += c.line + "\r\n";
  }
  EXPECT_EQ(ReadBytes(outfile), expected);
  // The three sizes mark the range of a line without its CR LF: 25 columns plus 7 letters of text
  // is 32, an empty text leaves 25 with no padding, and 65 characters fill it to 90.
  EXPECT_EQ(cases[0].line.size(), 32u);
  EXPECT_EQ(cases[6].line.size(), 25u);
  EXPECT_EQ(cases[7].line.size(), 90u);

  // Reading and parsing the lines must give back the same entries, blanks of the padded fields
  // included.
  const std::vector<std::string> lines = ReadReminderLines(outfile);
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ParseReminderLine(lines[i]), cases[i].entry) << cases[i].line;
  }
}

// Identical entries are not merged, and the lines already in the file stay byte for byte as they
// were.
TEST_F(AppendReminderEntryTest, SavingTwiceStoresTwoIdenticalLinesAfterTheOldOnes) {
  WriteBytes(outfile, kHolidayFile);
  const ReminderEntry entry{" ", "O", "03071993           ", "    ", "Dentist"};
  AppendReminderEntry(outfile, entry);
  AppendReminderEntry(outfile, entry);
  EXPECT_EQ(ReadBytes(outfile), std::string(kHolidayFile) +
                                    " O03071993               Dentist\r\n"
                                    " O03071993               Dentist\r\n");
}

// Joined, this entry is 32 bytes, or 34 with its CR LF. The short-write tests below count on that
// length.
const ReminderEntry kDentist{"T", "O", "03071993           ", "1405", "Dentist"};

TEST_F(AppendReminderEntryTest, AReadOnlyFileIsAccessDeniedAndKeepsItsLines) {
  WriteBytes(outfile, kHolidayFile);
  // Root may write whatever the permission bits say, so the child gives up that power before it
  // appends. Exit code 99 keeps a failed setup apart from the expected 5, and the parent keeps its
  // own rights.
  fs::permissions(outfile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EXIT(
      {
        if (!DropFileCapabilities()) _exit(99);
        AppendReminderEntry(outfile, kDentist);
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at appending to OUTFILE\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kHolidayFile);
}

// A missing file must be reported and not quietly made, since a file created here would lack the
// holiday lines.
TEST_F(AppendReminderEntryTest, AMissingFileIsNotFoundAndIsNotCreated) {
  EXPECT_EXIT(AppendReminderEntry(outfile, kDentist), ::testing::ExitedWithCode(2),
              "^Runtime error 2 at appending to OUTFILE\\.\n$");
  EXPECT_FALSE(fs::exists(fs::symlink_status(outfile)));
}

// With partial at 16, less than half of the 34 bytes is already in the file when the disk is full.
// The append has to cut the file back to its earlier length, because a leftover piece would run
// into the next line.
TEST_F(AppendReminderEntryTest, AFailedOrShortWriteLeavesNoPartOfTheLine) {
  struct Case {
    const char* scenario;
    std::size_t partial;
  };
  for (const Case& c : {Case{"nothing written", 0}, Case{"half a line written", 16}}) {
    SCOPED_TRACE(c.scenario);
    WriteBytes(outfile, kHolidayFile);
    FailingFileOps ops(Op::kWrite, 1, ENOSPC);
    ops.partialWrite = c.partial;
    EXPECT_EXIT(AppendReminderEntry(outfile, kDentist, ops), ::testing::ExitedWithCode(101),
                "^Runtime error 101 at appending to OUTFILE\\.\n$");
    EXPECT_EQ(ReadBytes(outfile), kHolidayFile);
  }
}

// What is added depends on the last bytes of the file. After "NoEnd" both CR and LF are missing,
// after "NoEnd\r" only LF is, and after any LF nothing is added. An empty file has no line to end,
// so it must not gain an empty first line.
TEST_F(AppendReminderEntryTest, ALastLineWithoutItsLineEndGetsOneBeforeTheNewLine) {
  const ReminderEntry second{" ", "O", "03081993           ", "    ", "Second"};
  const std::string secondLine = " O03081993               Second\r\n";
  struct Case {
    const char* scenario;
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"no line end", " O03071993               NoEnd",
       " O03071993               NoEnd\r\n" + secondLine},
      {"CR without its LF", " O03071993               NoEnd\r",
       " O03071993               NoEnd\r\n" + secondLine},
      {"LF alone, as a Linux editor ends lines", " O03071993               Unix\n",
       " O03071993               Unix\n" + secondLine},
      {"CR LF", " O03071993               Dos\r\n",
       " O03071993               Dos\r\n" + secondLine},
      {"empty file", "", secondLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    WriteBytes(outfile, c.before);
    AppendReminderEntry(outfile, second);
    EXPECT_EQ(ReadBytes(outfile), c.after);
  }
}

TEST_F(AppendReminderEntryTest, AFailedUndoOfAShortWriteIsReportedAndTheNextLineStandsAlone) {
  WriteBytes(outfile, kHolidayFile);
  FailingFileOps ops(Op::kWrite, 1, ENOSPC);
  ops.partialWrite = 16;
  // The second fault hits the truncation that would undo the short write, so the piece stays and
  // the message names the undoing instead of the append.
  ops.AlsoFail(Op::kFtruncate, 1, EIO);
  EXPECT_EXIT(AppendReminderEntry(outfile, kDentist, ops), ::testing::ExitedWithCode(101),
              "^Runtime error 101 at undoing a short append to OUTFILE\\.\n$");
  // The first 16 bytes of the entry's line: 2 for flag and class, 8 digits and 6 of the 11 blanks
  // that pad the date key.
  const std::string partial = "TO03071993      ";
  EXPECT_EQ(ReadBytes(outfile), kHolidayFile + partial);

  // The next append finds a file that does not end in LF and ends that line first. The damage
  // stays confined to one broken line, and the new entry can be parsed.
  AppendReminderEntry(outfile, kDentist);
  EXPECT_EQ(ReadBytes(outfile),
            kHolidayFile + partial + "\r\nTO03071993           1405Dentist\r\n");
}

using ReadReminderLinesTest = testing::TempDirTest;

TEST_F(ReadReminderLinesTest, GivesWholeLinesAndFailsOnAMissingFileOrADirectory) {
  // The line is 2 + 23 + 70 = 95 bytes. Reading must give all of it; the cut at column 90 belongs
  // to ParseReminderLine alone.
  const std::string longLine = " D" + std::string(23, ' ') + std::string(70, 'w');
  WriteBytes(outfile, longLine + "\r\nunix line\nlast");
  EXPECT_EQ(ReadReminderLines(outfile), (std::vector<std::string>{longLine, "unix line", "last"}));

  std::string bytes;
  FileError error;
  // TryReadFileBytes hands the failure back as a code and a reason, while ReadReminderLines turns
  // the same failure into an exit.
  EXPECT_FALSE(TryReadFileBytes(dir / "missing", bytes, error));
  EXPECT_EQ(error.code, 2);
  EXPECT_FALSE(error.reason.empty());

  EXPECT_EXIT(ReadReminderLines(dir / "OUTFILE2"), ::testing::ExitedWithCode(2),
              "^Runtime error 2 at reading OUTFILE2\\.\n$");
  fs::remove(outfile);
  fs::create_directory(outfile);
  EXPECT_EXIT(ReadReminderLines(outfile), ::testing::ExitedWithCode(5),
              "^Runtime error 5 at reading OUTFILE\\.\n$");
}

// A FIFO, a device and a file larger than memory are refused at once, before
// anything waits on them or is allocated for them; alarm() ends a child that
// would block.
TEST_F(ReadReminderLinesTest, SpecialAndHugeFilesAreRefusedAtOnce) {
  // make puts the special file under the name OUTFILE; code and reason are what TryReadFileBytes
  // must report for it.
  struct Case {
    const char* scenario;
    std::function<void(const fs::path&)> make;
    int code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody writes to", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       5, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 5,
       "not a regular file"},
      {"larger than memory could hold",
       [](const fs::path& f) {
         WriteBytes(f, "");
         fs::resize_file(f, ReadableFileLimit() + 1);  // sparse: no disk is used
       },
       100, std::strerror(EFBIG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    fs::remove(outfile);
    c.make(outfile);
    // The child exits with 0 only if the read was refused with the right code and reason and the
    // string's capacity stayed below 4096 bytes, which shows that no buffer of the file's size was
    // set aside. A child killed by the alarm has no exit code and fails too.
    EXPECT_EXIT(
        {
          alarm(10);
          std::string bytes;
          FileError error;
          const bool read = TryReadFileBytes(outfile, bytes, error);
          _exit(!read && error.code == c.code && error.reason == c.reason && bytes.capacity() < 4096
                    ? 0
                    : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string code = std::to_string(c.code);
    EXPECT_EXIT(
        {
          alarm(10);
          ReadReminderLines(outfile);
        },
        ::testing::ExitedWithCode(c.code), "^Runtime error " + code + " at reading OUTFILE\\.\n$");
  }
  // Writers refuse them as well.
  fs::remove(outfile);
  // Opening a FIFO for writing normally waits until someone reads from it, so both writers need
  // the alarm as well.
  ASSERT_EQ(mkfifo(outfile.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        alarm(10);
        AppendReminderEntry(outfile, kDentist);
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at appending to OUTFILE\\.\n$");
  EXPECT_EXIT(
      {
        alarm(10);
        RewriteReminderFile(outfile, [](const std::vector<std::string>& l) { return l; });
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at rewriting OUTFILE\\.\n$");
}

// Whether /proc/locks shows a lock request on `file` waiting for another.
bool SomeoneWaitsToLock(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  // /proc/locks writes the inode after a colon and before a blank. Searching with both keeps inode
  // 12 from matching 312 or 123.
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // The arrow marks a request that is still waiting; a lock already held has none and must not
    // count.
    if (line.find(" -> ") != std::string::npos && line.find(inode) != std::string::npos)
      return true;
  }
  return false;
}

// A writer holds the lock while its line is half written; a reader that
// did not wait for it would see the half line. The rest is written only once
// the reader, having said it is about to read, is seen waiting for the lock.
TEST_F(ReadReminderLinesTest, AReaderWaitsForAWriterInTheMiddleOfItsLine) {
  WriteBytes(outfile, kHolidayFile);
  const int fd = open(outfile.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string line = "TO03071993           1405Dentist\r\n";
  // Only "TO03071993" is in the file now, which is the half line a reader without the lock would
  // return.
  ASSERT_EQ(write(fd, line.data(), 10), 10);
  std::string bytes;
  std::promise<void> aboutToRead;
  std::thread reader([&] {
    FileError error;
    aboutToRead.set_value();
    EXPECT_TRUE(TryReadFileBytes(outfile, bytes, error)) << error.reason;
  });
  aboutToRead.get_future().wait();
  // The writer's lock stands against any other descriptor.
  const int other = open(outfile.c_str(), O_RDONLY);
  // A flock lock belongs to the open file, not to the process, so a second open in this same
  // process is refused too. That is also why the reader thread has to wait.
  const int locked = flock(other, LOCK_SH | LOCK_NB);
  // errno is saved at once, because the checks and close() that follow may change it.
  const int why = errno;
  EXPECT_EQ(locked, -1);
  EXPECT_EQ(why, EWOULDBLOCK);
  close(other);
  // The deadline turns a reader that does not lock into a failed check instead of an endless loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!SomeoneWaitsToLock(outfile) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(SomeoneWaitsToLock(outfile)) << "the reader never asked for the lock";
  ASSERT_EQ(write(fd, line.data() + 10, line.size() - 10), static_cast<ssize_t>(line.size() - 10));
  // Closing the descriptor gives up the lock. It must come before join(), since the reader cannot
  // finish while the lock is held.
  close(fd);
  reader.join();
  EXPECT_EQ(bytes, kHolidayFile + line);
}

}  // namespace
}  // namespace bn

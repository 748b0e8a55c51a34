/*
 * Exercises replacing the whole reminder file through an edit function that receives the current
 * lines and returns the new ones. Normally the result goes into a side file that is renamed over
 * the old one; where that would lose a hard link, the owner or an attribute, the old file is
 * written in place. The inode number tells the two ways apart: a rename changes it, writing in
 * place keeps it. Failures end the process, so they run in child processes and the parent inspects
 * what is left. Several tests hand files to other user ids, which takes root.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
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

// At 2 + 23 + 70 = 95 bytes this line is longer than the 90 columns an entry can hold. A rewrite
// that took lines through parsing and joining would shorten it.
const std::string kLongLine = " D" + std::string(23, ' ') + std::string(70, 'w');
// The last line ends in LF alone, while the rewritten file ends every line with CR LF. The change
// from \n to \r\n in the expected bytes is therefore intended.
const std::string kOldFile = std::string(" P0101                   New Year's Day\r\n") +
                             "TO03071993           1405Dentist\r\n" + kLongLine + "\r\n" +
                             " D                       unix line\n";
// kOldFile without its long line, as the edit of most tests leaves it.
const std::string kNewFile = std::string(" P0101                   New Year's Day\r\n") +
                             "TO03071993           1405Dentist\r\n" +
                             " D                       unix line\r\n";
const ReminderEntry kShop{" ", "X", "12011992-12241992  ", "    ", "Shop"};

// Follows a symbolic link, so it describes the file behind the name and not the link.
struct stat StatOf(const fs::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info;
}
ino_t InodeOf(const fs::path& file) {
  return StatOf(file).st_ino;
}

// Removes the first line equal to `line`, as a deletion does.
auto Without(const std::string& line) {
  // The line is captured by value because the returned function outlives the argument, which is
  // often a temporary string. If the line is not there, the list comes back unchanged.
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
  // This older list has 4 lines and the append makes 5. An edit based on it instead of on a fresh
  // read under the lock would lose the other copy's line.
  const Lines readEarlier = ReadReminderLines(outfile);
  AppendReminderEntry(outfile, kShop);  // by another copy, after that read

  Lines seen;
  RewriteReminderFile(outfile, [&](const Lines& current) {
    // The edit's argument is kept for the check below and passed on, so one call shows both what
    // the edit saw and what became of its result.
    seen = current;
    return Without("TO03071993           1405Dentist")(current);
  });
  EXPECT_EQ(readEarlier.size(), 4u);
  EXPECT_EQ(seen, (Lines{" P0101                   New Year's Day",
                         "TO03071993           1405Dentist", kLongLine,
                         " D                       unix line", " X12011992-12241992      Shop"}));
  // Only the deleted line is gone. The 95-byte line is still whole, and the line appended
  // meanwhile is kept.
  EXPECT_EQ(ReadBytes(outfile), " P0101                   New Year's Day\r\n" + kLongLine +
                                    "\r\n D                       unix line\r\n"
                                    " X12011992-12241992      Shop\r\n");
  // A rename brings in a new file with a mode of its own, so 0640 is here only because it was
  // carried over.
  EXPECT_EQ(fs::status(outfile).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

TEST_F(RewriteReminderFileTest, ASymbolicLinkStaysALinkAndItsTargetIsRewritten) {
  fs::create_directory(dir / "data");
  WriteBytes(dir / "data" / "reminders", kOldFile);
  // The target is relative to the link's directory, not to the directory the program runs in, and
  // has to be resolved that way.
  fs::create_symlink(fs::path("data") / "reminders", outfile);
  // Renaming onto the link's own name would turn it into a plain file and leave the target old.
  // The new content has to take the name of the target, in the target's directory, which is why
  // that directory is checked for leftovers too.
  RewriteReminderFile(outfile, [](const Lines&) { return Lines{"kept"}; });
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(outfile)));
  EXPECT_EQ(ReadBytes(dir / "data" / "reminders"), "kept\r\n");
  EXPECT_EQ(Entries(dir / "data"), std::set<std::string>{"reminders"});
}

// Every name a side file may take already stands.
struct NoNameFree : FileOps {
  int Open(const char* path, int flags, mode_t mode) override {
    // O_EXCL marks the creation of a side file. Opening OUTFILE itself does not use it and must go
    // through, or the test would fail at an earlier step.
    if ((flags & O_EXCL) == 0) return FileOps::Open(path, flags, mode);
    errno = EEXIST;
    return -1;
  }
};

// The search for a free name must give up at some point instead of trying forever, and the message
// must tell this apart from a plain refusal, which has the same code 5.
TEST_F(RewriteReminderFileTest, WhenNoTemporaryNameIsFreeTheMessageSaysSo) {
  WriteBytes(outfile, kOldFile);
  NoNameFree ops;
  EXPECT_EXIT(RewriteReminderFile(
                  outfile, [](const Lines&) { return Lines{}; }, ops),
              ::testing::ExitedWithCode(5),
              "^Runtime error 5 at rewriting OUTFILE \\(no temporary name was free\\)\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
}

// In a directory shared with other users, a link that one of them put there
// must not lead this user's writes to a file of theirs: a link is followed
// only when the user or the directory's owner owns it, as the kernel's
// protected_symlinks rule has it.
TEST_F(RewriteReminderFileTest, ALinkIsFollowedOnlyWhenTheUserOrTheDirectoryOwnerOwnsIt) {
  constexpr uid_t kDirectoryOwner = 54321, kStranger = 54322;
  struct Case {
    const char* name;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"the user's own link", geteuid(), true},
      {"the directory owner's link", kDirectoryOwner, true},
      {"another user's link", kStranger, false},
  };
  const fs::path target = dir / "target";
  // The value -1 leaves the group as it is. A directory owner different from the user makes the
  // second case distinct from the first.
  ASSERT_EQ(chown(dir.c_str(), kDirectoryOwner, static_cast<gid_t>(-1)), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(target, kOldFile);
    fs::remove(outfile);
    fs::create_symlink("target", outfile);
    // lchown changes the link itself; chown would follow it and give away the target instead.
    ASSERT_EQ(lchown(outfile.c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
    std::string bytes;
    FileError error;
    // Reading obeys the same rule as the writers below and reports the refusal with code 5.
    EXPECT_EQ(TryReadFileBytes(outfile, bytes, error), c.followed);
    const ReminderEntry line = ParseReminderLine(" D                       added");
    if (c.followed) {
      AppendReminderEntry(outfile, line);
      // The target had 4 lines and the append made it 5. Keeping only the last one leaves exactly
      // the appended line, which proves that both calls reached the target.
      RewriteReminderFile(outfile, [](const Lines& lines) { return Lines{lines.back()}; });
      EXPECT_EQ(ReadBytes(target), " D                       added\r\n");
      continue;
    }
    EXPECT_EQ(error.code, 5);
    EXPECT_EXIT(AppendReminderEntry(outfile, line), ::testing::ExitedWithCode(5),
                "^Runtime error 5 at appending to OUTFILE\\.\n$");
    EXPECT_EXIT(RewriteReminderFile(outfile, [](const Lines&) { return Lines{}; }),
                ::testing::ExitedWithCode(5), "^Runtime error 5 at rewriting OUTFILE\\.\n$");
    // Appending several entries at once is a call of its own and has to refuse the link as well.
    EXPECT_EXIT(AppendReminderEntries(outfile, {line, line}), ::testing::ExitedWithCode(5),
                "^Runtime error 5 at appending to OUTFILE\\.\n$");
    EXPECT_EQ(ReadBytes(target), kOldFile);
  }
}

// Another copy opens the file and waits for the lock while the rewrite holds
// it; once the new file has taken the name, its line must land there and not
// in the old file that no name points to any more.
struct AnnouncingOps : FileOps {
  std::promise<void> waiting;
  bool announced = false;
  int Flock(int fd, int operation) override {
    // A promise may be set only once, and a second set_value would throw, so later Flock calls
    // skip it. The signal comes before the real call because that call blocks while the rewrite
    // holds the lock.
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
    // The edit runs while the rewrite holds the lock, so an append started here must wait. Joining
    // the thread inside the edit would deadlock: the append needs the lock, which is given up only
    // after the edit returns.
    appender = std::thread([&] { AppendReminderEntry(outfile, kShop, otherCopy); });
    otherCopy.waiting.get_future().wait();
    return Without(kLongLine)(current);
  });
  appender.join();
  // The entry follows the rewritten lines, so after getting the lock the append noticed that its
  // open file no longer had the name and went on to the new one.
  EXPECT_EQ(ReadBytes(outfile),
            " P0101                   New Year's Day\r\n"
            "TO03071993           1405Dentist\r\n"
            " D                       unix line\r\n"
            " X12011992-12241992      Shop\r\n");
}

// One injected fault and its outcome. The count in nth picks the step where an operation is used
// twice: the first open is OUTFILE and the second the temporary, the first fsync is the temporary
// and the second its directory.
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
    // Until the rename the old file is untouched, so each earlier failure leaves it whole. A
    // failed flush of the directory comes later: the new content already stands under the name,
    // yet the error is still reported, because the rename may not outlast a crash.
    EXPECT_EQ(ReadBytes(outfile), c.newFileStands ? " P0101                   New Year's Day\r\n"
                                                    "TO03071993           1405Dentist\r\n"
                                                    " D                       unix line\r\n"
                                                  : kOldFile);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
  }
}

// A rename needs write permission on the directory only and would replace a read-only file without
// complaint. The rewrite therefore has to respect the file's own permissions, and the unchanged
// inode shows that no replacement took place.
TEST_F(RewriteReminderFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
  WriteBytes(outfile, kOldFile);
  fs::permissions(outfile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ino_t inode = InodeOf(outfile);
  EXPECT_EXIT(
      {
        if (!DropFileCapabilities()) _exit(99);
        RewriteReminderFile(outfile, Without(kLongLine));
      },
      ::testing::ExitedWithCode(5), "^Runtime error 5 at rewriting OUTFILE\\.\n$");
  EXPECT_EQ(ReadBytes(outfile), kOldFile);
  EXPECT_EQ(InodeOf(outfile), inode);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

// An ACL as the system stores it: a version, then (tag, permissions, id)
// entries in tag order.
std::string AclBytes(const std::vector<std::array<std::uint32_t, 3>>& entries) {
  std::string bytes;
  // Writes the low byte first, so put(2, 4) gives the bytes 02 00 00 00. An entry takes 2 + 2 + 4
  // = 8 bytes, and an ACL of five entries 4 + 40 = 44.
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(2, 4);
  for (const auto& [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return bytes;
}
// Only a kUser entry names an id in these tests; the other tags carry kNoId instead.
constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20, kNoId = 0xffffffff;
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// Collects names and values so that two states of a file can be compared as a whole, which also
// reveals an attribute that was added.
std::map<std::string, std::string> Attributes(const fs::path& file) {
  std::map<std::string, std::string> found;
  char names[4096];
  const ssize_t size = listxattr(file.c_str(), names, sizeof names);
  // The names lie one after another, each ended by a zero byte: "user.origin" has 11 characters,
  // so the next name starts 12 further on. If listing fails, size is -1 and the map stays empty.
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t n = getxattr(file.c_str(), names + at, value, sizeof value);
    if (n >= 0) found[names + at] = std::string(value, static_cast<std::size_t>(n));
  }
  return found;
}

bool SetAttribute(const fs::path& file, const char* name, const std::string& value) {
  return setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0;
}

TEST_F(RewriteReminderFileTest, TheNewFileKeepsOwnerGroupModeAndExtendedAttributes) {
  WriteBytes(outfile, kOldFile);
  ASSERT_EQ(chown(outfile.c_str(), 1234, 2345), 0);
  // group::r-- under a mask of rw-: the mode shows the mask, 0660.
  const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                    {kUser, 4, 4321},
                                    {kGroupObj, 4, kNoId},
                                    {kMask, 6, kNoId},
                                    {kOther, 0, kNoId}});
  if (!SetAttribute(outfile, kAccessAcl, acl)) GTEST_SKIP() << "no ACLs on this file system";
  ASSERT_TRUE(SetAttribute(outfile, "user.origin", "hand-made"));
  // On a file with an ACL, chmod sets the mask from the group digit. The 6 here equals the mask
  // already stored, so the ACL stays as it was and only the set-group-ID bit is new.
  ASSERT_EQ(chmod(outfile.c_str(), 02660), 0);
  const struct stat before = StatOf(outfile);
  const std::map<std::string, std::string> attributes = Attributes(outfile);
  // The directory would give a new file an ACL of its own.
  ASSERT_TRUE(SetAttribute(dir, kDefaultAcl,
                           AclBytes({{kUserObj, 7, kNoId},
                                     {kUser, 7, 999},
                                     {kGroupObj, 7, kNoId},
                                     {kMask, 7, kNoId},
                                     {kOther, 7, kNoId}})));

  RewriteReminderFile(outfile, Without(kLongLine));
  const struct stat after = StatOf(outfile);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename";
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 2345u);
  EXPECT_EQ(after.st_mode & 07777, 02660u);
  // The whole maps are compared, so an entry inherited from the directory's default ACL, such as
  // the one for user 999, would show up here.
  EXPECT_EQ(Attributes(outfile), attributes);
  // Carrying over the mode alone would not do: 0660 read without the ACL gives the owning group
  // rw-, while its ACL entry grants only r--.
  EXPECT_EQ(attributes.at(kAccessAcl), acl);
  EXPECT_EQ(ReadBytes(outfile), kNewFile);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUTFILE"});
}

// Where a new file could not be the old one's, the file is written in place:
// same inode, same names, same owner, and no copy left behind.
TEST_F(RewriteReminderFileTest, WhatARenameWouldNotKeepIsKeptByWritingInPlace) {
  // An err of 0 means that no call fails, and the failing field is then only a filler. In those
  // rows the second name or the lesser user is what rules out the rename.
  struct Case {
    const char* scenario;
    bool secondName;
    bool asGroupMember;  // a user who shares the owner's group, not root
    Op failing;          // a step that cannot be done for the new file
    int err;
  };
  const std::vector<Case> cases = {
      {"a second hard link", true, false, Op::kOpen, 0},
      {"a user who may not give the file away", false, true, Op::kOpen, 0},
      {"permission bits that cannot be set", false, false, Op::kFchmod, EPERM},
      {"an attribute that cannot be set", false, false, Op::kFsetxattr, EPERM},
      {"attributes that cannot be read", false, false, Op::kFlistxattr, EACCES},
  };
  // Everyone may create files here, so the group member is held back only by not being able to
  // give a new file to user 1234, not by the directory.
  fs::permissions(dir, fs::perms::all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    fs::remove(dir / "other name");
    WriteBytes(outfile, kOldFile);
    ASSERT_EQ(chown(outfile.c_str(), 1234, 2345), 0);
    // The group digit 6 lets a member of group 2345 write the file in place without owning it.
    ASSERT_EQ(chmod(outfile.c_str(), 0660), 0);
    ASSERT_TRUE(SetAttribute(outfile, "user.origin", "hand-made"));
    if (c.secondName) fs::create_hard_link(outfile, dir / "other name");
    const ino_t inode = InodeOf(outfile);
    EXPECT_EXIT(
        {
          if (c.asGroupMember) {
            const gid_t group = 2345;
            // The order matters: setting the groups takes root's rights, so the user id has to
            // change last. Code 99 marks a failed setup.
            if (setgroups(1, &group) != 0 || setresgid(4321, 4321, 4321) != 0 ||
                setresuid(4321, 4321, 4321) != 0) {
              _exit(99);
            }
          }
          FailingFileOps ops(c.failing, c.err == 0 ? 0 : 1, c.err);
          RewriteReminderFile(outfile, Without(kLongLine), ops);
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(outfile), kNewFile);
    // The same inode proves that the file was written in place. Owner and attribute then hold
    // without being copied, which matters in the cases where copying them fails.
    EXPECT_EQ(InodeOf(outfile), inode);
    EXPECT_EQ(StatOf(outfile).st_uid, 1234u);
    EXPECT_EQ(Attributes(outfile).at("user.origin"), "hand-made");
    std::set<std::string> names{"OUTFILE"};
    if (c.secondName) {
      // Both names still lead to one file. After a rename this one would show the old content.
      EXPECT_EQ(ReadBytes(dir / "other name"), kNewFile);
      names.insert("other name");
    }
    EXPECT_EQ(Entries(dir), names);
  }
}

TEST_F(RewriteReminderFileTest, AFailedWriteInPlacePutsTheOldContentBackOrNamesItsCopy) {
  // message is the pattern for the error text; when restoring fails too, it must name the copy,
  // whose name ends in two numbers and ".old".
  struct Case {
    const char* scenario;
    bool restoreFails;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the old content is put back", false, "^Runtime error 101 at rewriting OUTFILE\\.\n$"},
      {"putting it back fails too", true,
       "^Runtime error 101 at rewriting OUTFILE \\(its old content is in "
       "OUTFILE\\.[0-9]+\\.[0-9]+\\.old\\)\\.\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The round in which restoring fails leaves its copy behind, so the directory is emptied
    // before each case.
    for (const std::string& name : Entries(dir)) fs::remove(dir / name);
    WriteBytes(outfile, kOldFile);
    // The second hard link forces the rewrite to work in place, the only way in which the old
    // content is at risk.
    fs::create_hard_link(outfile, dir / "other name");
    // The writes: the copy, the new content, the old content put back.
    FailingFileOps ops(Op::kWrite, 2, EIO);
    // With writes 2 and 3 both failing, OUTFILE holds neither version for certain, and the copy
    // made by write 1 is the one whole version left.
    if (c.restoreFails) ops.AlsoFail(Op::kWrite, 3, EIO);
    EXPECT_EXIT(RewriteReminderFile(outfile, Without(kLongLine), ops),
                ::testing::ExitedWithCode(101), c.message);
    std::set<std::string> names = Entries(dir);
    // Once the two known names are taken out, anything left is the copy. It must be gone when the
    // old content was put back and must hold all of it when that failed.
    names.erase("OUTFILE");
    names.erase("other name");
    if (!c.restoreFails) {
      EXPECT_EQ(ReadBytes(outfile), kOldFile);
      EXPECT_TRUE(names.empty());
    } else {
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(ReadBytes(dir / *names.begin()), kOldFile);
    }
  }
}

TEST_F(RewriteReminderFileTest, AReadOnlyDirectoryIsAccessDeniedAndKeepsTheOldFile) {
  WriteBytes(outfile, kOldFile);
  // The file itself may still be written, but no side file can be created beside it. That must end
  // in an error and not in overwriting the only copy of the lines.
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

// A directory under that name gives code 5, as it does for reading, and it must still be there
// afterwards.
TEST_F(RewriteReminderFileTest, ADirectoryNamedOutfileCannotBeRewritten) {
  fs::create_directory(outfile);
  EXPECT_EXIT(RewriteReminderFile(outfile, Without(kLongLine)), ::testing::ExitedWithCode(5),
              "^Runtime error 5 at rewriting OUTFILE\\.\n$");
  EXPECT_TRUE(fs::is_directory(outfile));
}

}  // namespace
}  // namespace bn

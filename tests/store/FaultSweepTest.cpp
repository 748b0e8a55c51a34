// Every file call that creating, appending to and rewriting OUTFILE makes
// fails in turn, with each of the errors a disk or the system can give.
// Whatever fails, OUTFILE is either as it was or as it should be after the
// operation, never torn; a failure ends the program with the runtime error
// that names it; no temporary file is left (a copy of the old content stays
// only when the message names it). An interrupted call is retried and the
// operation succeeds.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/Fatal.h"
#include "store/ReminderEntry.h"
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

const std::string kMissing = "(no file)";
const std::string kTwoLines =
    " P0101                   New Year's Day\r\nTO03071993           1405Dentist\r\n";
const std::string kLine = " X12011992-12241992      Shop\r\n";
const ReminderEntry kShop = ParseReminderLine(" X12011992-12241992      Shop");

std::string Holidays() {
  std::string bytes;
  for (const std::string& line : DefaultHolidayLines()) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> WithoutDentist(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find("Dentist") == std::string::npos) kept.push_back(line);
  }
  return kept;
}

struct Operation {
  const char* name;
  std::string before;  // OUTFILE before it, or kMissing
  std::string after;   // OUTFILE when it has succeeded
  bool secondName;     // OUTFILE has a second hard link, "other name"
  bool noRenameNoReplace;
  std::function<void(const fs::path&, FileOps&)> run;
};

// What a command does with a failure handed back: it says the reason
// (which names a copy of the old content that it leaves) and ends.
[[noreturn]] void EndWith(const FileError& error) {
  FatalIoError(error.code, error.reason);
}

void TryAppendTwo(const fs::path& file, FileOps& ops) {
  JoinedLines lines;
  lines.Add(kShop);
  lines.Add(kShop);
  FileError error;
  if (!TryAppendReminderLines(file, lines, error, ops)) EndWith(error);
}

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"create", kMissing, Holidays(), false, false,
       [](const fs::path& f, FileOps& ops) { EnsureReminderFile(f, ops); }},
      {"create without renameat2", kMissing, Holidays(), false, true,
       [](const fs::path& f, FileOps& ops) { EnsureReminderFile(f, ops); }},
      {"append", kTwoLines, kTwoLines + kLine, false, false,
       [](const fs::path& f, FileOps& ops) { AppendReminderEntry(f, kShop, ops); }},
      {"append after a last line without its line end", "TO03071993           1405Dentist",
       "TO03071993           1405Dentist\r\n" + kLine, false, false,
       [](const fs::path& f, FileOps& ops) { AppendReminderEntry(f, kShop, ops); }},
      {"append of several lines", kTwoLines, kTwoLines + kLine + kLine, false, false,
       [](const fs::path& f, FileOps& ops) {
         AppendReminderEntries(f, {kShop, kShop}, ops);
       }},
      {"append of several lines in place", kTwoLines, kTwoLines + kLine + kLine, true, false,
       [](const fs::path& f, FileOps& ops) {
         AppendReminderEntries(f, {kShop, kShop}, ops);
       }},
      {"append of several lines handed back", kTwoLines, kTwoLines + kLine + kLine, false, false,
       TryAppendTwo},
      {"append of several lines in place handed back", kTwoLines, kTwoLines + kLine + kLine, true,
       false, TryAppendTwo},
      {"create handed back", kMissing, Holidays(), false, false,
       [](const fs::path& f, FileOps& ops) {
         FileError error;
         if (!TryEnsureReminderFile(f, error, ops)) EndWith(error);
       }},
      {"rewrite by rename", kTwoLines, " P0101                   New Year's Day\r\n", false, false,
       [](const fs::path& f, FileOps& ops) { RewriteReminderFile(f, WithoutDentist, ops); }},
      {"rewrite in place", kTwoLines, " P0101                   New Year's Day\r\n", true, false,
       [](const fs::path& f, FileOps& ops) { RewriteReminderFile(f, WithoutDentist, ops); }},
  };
  return operations;
}

struct Fault {
  const char* name;
  int err;
  std::size_t partialWrite;  // a write that fails writes this much first
};

const std::vector<Fault> kFaults = {
    {"EINTR", EINTR, 0}, {"ENOSPC", ENOSPC, 0}, {"ENOSPC after 7 bytes", ENOSPC, 7},
    {"EIO", EIO, 0},     {"EACCES", EACCES, 0}, {"EMFILE", EMFILE, 0},
    {"EROFS", EROFS, 0}, {"EDQUOT", EDQUOT, 0}, {"EPERM", EPERM, 0},
};

struct Outcome {
  int status;
  std::string message;
};

Outcome InChild(const std::function<void()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {-1, "no pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDERR_FILENO);
    body();
    _exit(0);
  }
  close(pipeFds[1]);
  std::string message;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) message.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), message};
}

class FaultSweepTest : public testing::TempDirTest {
 protected:
  void Prepare(const Operation& operation) {
    for (const std::string& name : Entries(dir)) fs::remove(dir / name);
    if (operation.before == kMissing) return;
    WriteBytes(outfile, operation.before);
    // So that a rewrite copies an attribute, and its calls are swept too.
    setxattr(outfile.c_str(), "user.origin", "hand-made", 9, 0);
    if (operation.secondName) fs::create_hard_link(outfile, dir / "other name");
  }
  std::string Content() const {
    return fs::exists(fs::symlink_status(outfile)) ? ReadBytes(outfile) : kMissing;
  }
};

TEST_F(FaultSweepTest, EveryFailingCallLeavesTheOldOrTheNewFileAndSaysSo) {
  int tried = 0, completed = 0, ended = 0;
  for (const Operation& operation : Operations()) {
    // The calls the operation makes when nothing fails.
    Prepare(operation);
    FailingFileOps recorder;
    recorder.renameNoReplaceUnsupported = operation.noRenameNoReplace;
    operation.run(outfile, recorder);
    ASSERT_EQ(Content(), operation.after) << operation.name;
    std::map<Op, int> seen;
    for (const Op op : recorder.trace) {
      const int occurrence = ++seen[op];
      for (const Fault& fault : kFaults) {
        if (fault.partialWrite > 0 && op != Op::kWrite) continue;
        const std::string scenario = std::string(operation.name) + ": " + FailingFileOps::Name(op) +
                                     " #" + std::to_string(occurrence) + " fails with " +
                                     fault.name;
        SCOPED_TRACE(scenario);
        ++tried;
        Prepare(operation);
        const Outcome outcome = InChild([&] {
          FailingFileOps ops(op, occurrence, fault.err);
          ops.partialWrite = fault.partialWrite;
          ops.renameNoReplaceUnsupported = operation.noRenameNoReplace;
          operation.run(outfile, ops);
        });
        const std::string content = Content();
        std::set<std::string> left = Entries(dir);
        left.erase("OUTFILE");
        left.erase("other name");
        EXPECT_EQ(fs::exists(dir / "other name"), operation.secondName);

        if (outcome.status == 0) {
          ++completed;
          EXPECT_EQ(outcome.message, "");
          EXPECT_EQ(content, operation.after);
          EXPECT_TRUE(left.empty()) << *left.begin();
          continue;
        }
        ++ended;
        EXPECT_NE(fault.err, EINTR) << "an interrupted call is made again";
        const std::string expected = "Runtime error " + std::to_string(outcome.status) + " at ";
        ASSERT_TRUE(outcome.message.starts_with(expected) && outcome.message.ends_with(".\n"))
            << outcome.message;
        const std::string place = outcome.message.substr(expected.size());
        const int code = outcome.status;
        EXPECT_TRUE(code == DosErrorCode(fault.err, true) || code == DosErrorCode(fault.err, false))
            << code;
        EXPECT_TRUE(content == operation.before || content == operation.after) << content;
        for (const std::string& name : left) {
          EXPECT_NE(place.find(name), std::string::npos) << name << " left unnamed";
          EXPECT_EQ(ReadBytes(dir / name), operation.before) << name;
        }
      }
    }
  }
  std::cout << "fault sweep: " << tried << " single faults, " << completed << " completed, "
            << ended << " ended with the runtime error, OUTFILE old or new in all\n";
}

}  // namespace
}  // namespace bn

// Several copies of the program at work on one OUTFILE at once, for a
// bounded time: appenders, deleters that remove what is meant to go, and
// readers. Afterwards every line that was appended to stay is there exactly
// once, and no read ever saw a torn line. Once with rewrites that rename a
// new file over the old, once with rewrites in place (a second hard link).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kDuration = std::chrono::milliseconds(1500);
constexpr int kAppenders = 3;
constexpr int kDeleters = 2;
constexpr int kReaders = 2;

ReminderEntry Daily(const std::string& text) {
  return {" ", "D", std::string(19, ' '), "    ", text};
}

std::string Holidays() {
  std::string bytes;
  for (const std::string& line : DefaultHolidayLines()) bytes += line + "\r\n";
  return bytes;
}

// Whether `bytes` is a whole file as the writers leave it: holiday lines and
// lines appended as " D", 23 spaces, "keep" or "drop", two numbers; each
// complete and CR LF ended.
bool Whole(const std::string& bytes) {
  const std::string prefix = " D" + std::string(23, ' ');
  const auto appended = [&](std::string_view line) {
    if (!line.starts_with(prefix)) return false;
    line.remove_prefix(prefix.size());
    if (!line.starts_with("keep ") && !line.starts_with("drop ")) return false;
    line.remove_prefix(5);
    const std::size_t space = line.find(' ');
    const auto digits = [](std::string_view d) {
      return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return space != std::string_view::npos && digits(line.substr(0, space)) &&
           digits(line.substr(space + 1));
  };
  if (!bytes.empty() && !bytes.ends_with("\r\n")) return false;
  const std::vector<std::string>& holidays = DefaultHolidayLines();
  for (std::string_view line : SplitLines(bytes)) {
    if (std::find(holidays.begin(), holidays.end(), line) == holidays.end() && !appended(line)) {
      return false;
    }
  }
  return true;
}

class TwoCopiesStressTest : public testing::TempDirTest,
                            public ::testing::WithParamInterface<bool> {
 protected:
  // Runs `work` in a child until the deadline; it returns a count that the
  // child leaves in a file of its own.
  pid_t Start(const std::string& name, const std::function<long(Clock::time_point)>& work) {
    const Clock::time_point deadline = Clock::now() + kDuration;
    const pid_t pid = fork();
    if (pid == 0) {
      const long count = work(deadline);
      std::ofstream(results / name) << count;
      _exit(0);
    }
    return pid;
  }
  long Result(const std::string& name) {
    long count = -1;
    std::ifstream(results / name) >> count;
    return count;
  }
  fs::path results;
};

TEST_P(TwoCopiesStressTest, NoLineIsLostAndNoReadIsTorn) {
  const bool inPlace = GetParam();
  results = dir / "results";
  fs::create_directory(results);
  WriteBytes(outfile, Holidays());
  if (inPlace) fs::create_hard_link(outfile, dir / "other name");

  std::vector<pid_t> children;
  for (int a = 0; a < kAppenders; ++a) {
    children.push_back(Start("appender " + std::to_string(a), [&](Clock::time_point deadline) {
      long n = 0;
      for (; Clock::now() < deadline; ++n) {
        const std::string id = std::to_string(a) + " " + std::to_string(n);
        AppendReminderEntry(outfile, Daily("keep " + id));
        AppendReminderEntry(outfile, Daily("drop " + id));
      }
      return n;
    }));
  }
  for (int d = 0; d < kDeleters; ++d) {
    children.push_back(Start("deleter " + std::to_string(d), [&](Clock::time_point deadline) {
      long rewrites = 0;
      for (; Clock::now() < deadline; ++rewrites) {
        RewriteReminderFile(outfile, [](const std::vector<std::string>& lines) {
          std::vector<std::string> kept;
          for (const std::string& line : lines) {
            if (line.find(" drop ") == std::string::npos) kept.push_back(line);
          }
          return kept;
        });
      }
      return rewrites;
    }));
  }
  for (int r = 0; r < kReaders; ++r) {
    children.push_back(Start("reader " + std::to_string(r), [&](Clock::time_point deadline) {
      long reads = 0;
      while (Clock::now() < deadline) {
        std::string bytes;
        FileError error;
        if (!TryReadFileBytes(outfile, bytes, error) || !Whole(bytes)) return -1L;
        ++reads;
      }
      return reads;
    }));
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  const std::string bytes = ReadBytes(outfile);
  ASSERT_TRUE(Whole(bytes));
  std::map<std::string, int> seen;
  for (std::string_view line : SplitLines(bytes)) ++seen[std::string(line)];
  long appended = 0, reads = 0, rewrites = 0;
  for (int a = 0; a < kAppenders; ++a) {
    const long count = Result("appender " + std::to_string(a));
    ASSERT_GT(count, 0) << "appender " << a;
    appended += count;
    for (long n = 0; n < count; ++n) {
      const std::string line =
          " D" + std::string(23, ' ') + "keep " + std::to_string(a) + " " + std::to_string(n);
      ASSERT_EQ(seen[line], 1) << line;
    }
  }
  for (int d = 0; d < kDeleters; ++d) rewrites += Result("deleter " + std::to_string(d));
  for (int r = 0; r < kReaders; ++r) {
    const long count = Result("reader " + std::to_string(r));
    EXPECT_GT(count, 0) << "reader " << r << " saw a torn file or could not read";
    reads += count;
  }
  EXPECT_EQ(inPlace ? ReadBytes(dir / "other name") : bytes, bytes);
  std::cout << (inPlace ? "in place" : "by rename") << ": " << appended
            << " lines appended to stay, " << rewrites << " rewrites, " << reads << " reads\n";
}

INSTANTIATE_TEST_SUITE_P(Rewrites, TwoCopiesStressTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InPlace" : "ByRename"; });

}  // namespace
}  // namespace bn

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/os/InFlightFiles.h"
#include "tests/store/StoreTestSupport.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test.
class InFlightFilesTest : public testing::TempDirTest {
 protected:
  void Touch(const std::string& name) { testing::WriteBytes(dir / name, "x"); }
};

// A pid that no process has now: a child that has ended and been reaped.
pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST_F(InFlightFilesTest, TempFileIsNamedAfterTheFileTheProcessAndTheCounter) {
  EXPECT_EQ(TempFileBeside(dir / "OUTFILE", 4711, 3), dir / ".OUTFILE.4711.3.tmp");
  EXPECT_EQ(TempFileBeside("OUTFILE", 12, 0), fs::path(".") / ".OUTFILE.12.0.tmp");
}

TEST_F(InFlightFilesTest, RegisteredFilesAreRemovedAndForgottenOnesKept) {
  const std::string kept = TempFileBeside(outfile, 1, 0).string();
  const std::string removed = TempFileBeside(outfile, 1, 1).string();
  // The copy of the old content while OUTFILE is rewritten in place: it must
  // outlive a signal, so it cannot be registered at all.
  const std::string copy = (dir / "OUTFILE.1.2.old").string();
  for (const std::string& path : {kept, removed, copy}) testing::WriteBytes(path, "x");
  ASSERT_TRUE(RegisterInFlightFile(kept.c_str()));
  ASSERT_TRUE(RegisterInFlightFile(removed.c_str()));
  EXPECT_FALSE(RegisterInFlightFile(copy.c_str()));
  ForgetInFlightFile(kept.c_str());
  ForgetInFlightFile((dir / "never registered").c_str());
  RemoveInFlightFiles();
  EXPECT_EQ(testing::Entries(dir), (std::set<std::string>{".OUTFILE.1.0.tmp", "OUTFILE.1.2.old"}));

  // Once removed, the slots are free again; a path too long is refused.
  ASSERT_TRUE(RegisterInFlightFile(kept.c_str()));
  EXPECT_FALSE(RegisterInFlightFile(("/" + std::string(PATH_MAX, 'p') + "/.x.tmp").c_str()));
  ForgetInFlightFile(kept.c_str());
}

// Whether a writer still works cannot be told by its pid (another PID
// namespace, another host): only by the lock it holds on its temporary file.
TEST_F(InFlightFilesTest, StartRemovesOnlyTheTemporariesThatNoWriterHolds) {
  const std::string dead = std::to_string(DeadPid());
  const std::string self = std::to_string(getpid());
  const std::string running = std::to_string(getppid());
  struct Case {
    std::string name;
    bool locked;
    bool kept;
  };
  const std::vector<Case> cases = {
      {".OUTFILE." + dead + ".0.tmp", false, false},
      {".OUTFILE." + dead + ".17.tmp", false, false},
      {".OUTFILE." + self + ".0.tmp", false, false},
      {".OUTFILE." + running + ".0.tmp", false, false},
      // A writer elsewhere whose pid no process has here, or this one's.
      {".OUTFILE." + dead + ".1.tmp", true, true},
      {".OUTFILE." + self + ".1.tmp", true, true},
      // Not temporary files of OUTFILE's.
      {"OUTFILE", false, true},
      {".OUTFILE." + dead + ".x.tmp", false, true},
      {".OUTFILE." + dead + ".tmp", false, true},
      {".OUTFILE.-1.0.tmp", false, true},
      {".OTHER." + dead + ".0.tmp", false, true},
      {".OUTFILE." + dead + ".0.tmp.bak", false, true},
      {"OUTFILE." + dead + ".0.tmp", false, true},
  };
  std::vector<int> locks;
  std::set<std::string> kept;
  for (const Case& c : cases) {
    Touch(c.name);
    if (c.kept) kept.insert(c.name);
    if (!c.locked) continue;
    // Another open of the file: its lock holds against the clean-up's own.
    locks.push_back(open((dir / c.name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
  }
  // A directory of that name is nobody's temporary file either.
  const std::string directory = ".OUTFILE." + dead + ".2.tmp";
  fs::create_directory(dir / directory);
  kept.insert(directory);

  RemoveAbandonedTempFiles(dir / "OUTFILE");
  for (const int fd : locks) close(fd);
  EXPECT_EQ(testing::Entries(dir), kept);
}

}  // namespace
}  // namespace bn

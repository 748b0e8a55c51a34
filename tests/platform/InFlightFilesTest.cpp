#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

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

TEST_F(InFlightFilesTest, StartRemovesTheTemporariesOfProcessesThatNoLongerRun) {
  const std::string dead = std::to_string(DeadPid());
  const std::string self = std::to_string(getpid());
  const std::string running = std::to_string(getppid());
  const std::set<std::string> removed = {".OUTFILE." + dead + ".0.tmp",
                                         ".OUTFILE." + dead + ".17.tmp",
                                         // Cannot be this process's own yet.
                                         ".OUTFILE." + self + ".0.tmp"};
  const std::set<std::string> kept = {
      "OUTFILE", ".OUTFILE." + running + ".0.tmp",
      // Not temporary files of OUTFILE's.
      ".OUTFILE." + dead + ".x.tmp", ".OUTFILE." + dead + ".tmp", ".OUTFILE.-1.0.tmp",
      ".OTHER." + dead + ".0.tmp", ".OUTFILE." + dead + ".0.tmp.bak", "OUTFILE." + dead + ".0.tmp"};
  for (const std::string& name : removed) Touch(name);
  for (const std::string& name : kept) Touch(name);
  // A directory of that name is nobody's temporary file either.
  const std::string directory = ".OUTFILE." + dead + ".1.tmp";
  fs::create_directory(dir / directory);

  RemoveDeadProcessesTempFiles(dir / "OUTFILE");
  std::set<std::string> left = kept;
  left.insert(directory);
  EXPECT_EQ(testing::Entries(dir), left);
}

}  // namespace
}  // namespace bn

// The clock the end-to-end tests fix must not leave anything behind that
// could kill a later test's program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/e2e/BellnotesSession.h"
#include "tests/e2e/Faketime.h"

namespace bn::testing {
namespace {

namespace fs = std::filesystem;

TEST(FaketimeObjectPidTest, OnlyTheLibrarysTwoNamesWithAPid) {
  const struct {
    const char* name;
    std::optional<pid_t> pid;
  } cases[] = {
      {"faketime_shm_4242", 4242},
      {"sem.faketime_sem_7", 7},
      {"faketime_shm_", std::nullopt},
      {"sem.faketime_sem_", std::nullopt},
      {"faketime_shm_12a", std::nullopt},
      {"faketime_sem_12", std::nullopt},      // the semaphore has the "sem." prefix
      {"sem.faketime_shm_12", std::nullopt},  // neither name
      {"xfaketime_shm_12", std::nullopt},
      {"faketime_shm_12345678901", std::nullopt},
      {"pulse-shm-12", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FaketimeObjectPid(c.name), c.pid) << c.name;
}

TEST(FaketimeLeftoversTest, RemovesTheObjectsOfDeadProcessesOnly) {
  const fs::path dir = fs::temp_directory_path() / ("faketime-shm-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Beyond the largest pid Linux hands out, so never a live process.
  const std::string dead = "4194305";
  const std::string live = std::to_string(getpid());
  for (const std::string& name :
       {"faketime_shm_" + dead, "sem.faketime_sem_" + dead, "faketime_shm_" + live,
        "sem.faketime_sem_" + live, "other_" + dead, std::string("faketime_shm_x")}) {
    std::ofstream(dir / name) << "x";
  }
  EXPECT_EQ(FaketimeLeftovers(dir).size(), 2u);
  EXPECT_EQ(RemoveFaketimeLeftovers(dir), 2);
  EXPECT_FALSE(fs::exists(dir / ("faketime_shm_" + dead)));
  EXPECT_FALSE(fs::exists(dir / ("sem.faketime_sem_" + dead)));
  for (const std::string& kept : {"faketime_shm_" + live, "sem.faketime_sem_" + live,
                                  "other_" + dead, std::string("faketime_shm_x")}) {
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  }
  fs::remove_all(dir);
}

class FaketimeSessionTest : public BellnotesSession {};

// What a test that fails midway does: its harness goes with the program
// still running in it.
TEST_F(FaketimeSessionTest, AProgramKilledWithItsTerminalLeavesNoObjects) {
  TmuxHarness& tmux = Make();
  const std::size_t before = FaketimeLeftovers().size();
  tmux.Start(CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  const std::vector<int> pids = tmux.ProgramPids();
  ASSERT_EQ(pids.size(), 1u);
  const fs::path shm = kSharedMemoryDir / ("faketime_shm_" + std::to_string(pids[0]));
  EXPECT_TRUE(fs::exists(shm)) << "the program runs with the library preloaded";

  TearDown();

  EXPECT_FALSE(fs::exists(shm));
  EXPECT_FALSE(fs::exists(kSharedMemoryDir / ("sem.faketime_sem_" + std::to_string(pids[0]))));
  EXPECT_LE(FaketimeLeftovers().size(), before);
}

}  // namespace
}  // namespace bn::testing

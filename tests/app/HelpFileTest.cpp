/*
 * Checks how ReadHelpLines splits a file's bytes into rows cut to a given length, what it reports
 * for a path it cannot read, and where it stops adding rows. The fixture gives each test a
 * directory of its own, and Write puts the bytes there and returns the path to read back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/HelpFile.h"
#include "platform/os/Files.h"
#include "tests/common/TestFiles.h"

namespace bn {
namespace {

class HelpLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs, and the tests within one run, out of
    // each other's directories.
    dir = std::filesystem::temp_directory_path() /
          ("bn_helplines_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    testing::WriteBytes(dir / name, bytes);
    return dir / name;
  }
  std::filesystem::path dir;
};

TEST_F(HelpLinesTest, SplitsLinesAndCutsThem) {
  struct Case {
    const char* scenario;
    std::string bytes;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"CR LF and LF ends", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"a last line without an end", "one\ntwo", {"one", "two"}},
      {"empty lines stay", "\r\n\nx\n", {"", "", "x"}},
      {"an empty file", "", {}},
      {"cut to the length",
       "abcdefghijkl\r\nabcdefgh\r\nabcdefghi\r\n",
       {"abcdefgh", "abcdefgh", "abcdefgh"}},
      {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
      {"bytes above 127 are kept", "\xB0\xCD\xFE\n", {"\xB0\xCD\xFE"}},
  };
  for (const Case& c : cases) {
    // A row put in beforehand shows that reading replaces the list instead of adding to it, even
    // for the empty file.
    std::vector<std::string> rows = {"left from before"};
    std::string error;
    EXPECT_TRUE(ReadHelpLines(Write("file", c.bytes), 8, rows, error)) << c.scenario << error;
    EXPECT_EQ(rows, c.rows) << c.scenario;
  }
}

TEST_F(HelpLinesTest, AFileThatCannotBeReadIsRefusedWithItsReason) {
  std::vector<std::string> rows = {"left from before"};
  std::string error;
  EXPECT_FALSE(ReadHelpLines(dir / "missing", 255, rows, error));
  EXPECT_EQ(error, "No such file or directory");
  // The directory exists but cannot be read as a file, so the reason differs from that of the
  // missing one.
  EXPECT_FALSE(ReadHelpLines(dir, 255, rows, error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_TRUE(rows.empty());
}

// As a file too large for memory is shown as far as it fits, so is one of
// more lines than a list may hold.
TEST_F(HelpLinesTest, AFileOfTooManyLinesIsShownAsFarAsItMayHold) {
  std::vector<std::string> rows;
  std::string error;
  // Ten line ends beyond the limit; the read must still succeed.
  ASSERT_TRUE(
      ReadHelpLines(Write("MANUAL.HLP", std::string(kMostLinesHeld + 10, '\n')), 255, rows, error));
  EXPECT_EQ(rows.size(), kMostLinesHeld);
}

}  // namespace
}  // namespace bn

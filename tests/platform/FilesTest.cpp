/*
 * Checks two file helpers against real directory entries and computed sizes: one tells whether a
 * name is taken, the other whether a file of given bytes and lines may be loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/Files.h"

namespace bn {
namespace {

TEST(FileExistsTest, AnyDirectoryEntryCountsEvenADirectoryOrADanglingLink) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("bn-files-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_FALSE(FileExists(dir / "MANUAL.HLP"));
  std::ofstream(dir / "plain").put('x');
  // With no permissions left, an existence check that tried to open the file could fail here.
  fs::permissions(dir / "plain", fs::perms::none);
  fs::create_directory(dir / "adir");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(FileExists(dir / "plain"));
  EXPECT_TRUE(FileExists(dir / "adir"));
  EXPECT_TRUE(FileExists(dir / "dangling"));
  fs::remove_all(dir);
}

TEST(FitsInMemoryTest, BothTheBytesAndTheLinesMustFit) {
  const std::uintmax_t limit = ReadableFileLimit();
  struct Case {
    std::uintmax_t bytes, lines;
    std::size_t bytesPerLine;
    bool fits;
  };
  // The cost is bytes plus lines times bytesPerLine, and the limit itself still fits: limit - 64
  // plus one line of 64 is exactly the limit, limit - 63 is one over. A per-line cost of 0
  // isolates the separate cap on the line count.
  const Case cases[] = {
      {0, 0, 64, true},
      {1000, kMostLinesHeld, 0, true},
      {1000, kMostLinesHeld + 1, 0, false},
      {limit, 0, 64, true},
      {limit + 1, 0, 64, false},
      {limit - 64, 1, 64, true},
      {limit - 63, 1, 64, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsInMemory(c.bytes, c.lines, c.bytesPerLine), c.fits)
        << c.bytes << " bytes, " << c.lines << " lines";
  }
}

}  // namespace
}  // namespace bn

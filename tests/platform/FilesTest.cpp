#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/Files.h"

namespace bn {
namespace {

TEST(FileExistsTest, AnyDirectoryEntryCountsEvenADirectoryOrADanglingLink) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bn-files-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_FALSE(FileExists(dir / "MANUAL.HLP"));
  std::ofstream(dir / "plain").put('x');
  fs::permissions(dir / "plain", fs::perms::none);
  fs::create_directory(dir / "adir");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(FileExists(dir / "plain"));
  EXPECT_TRUE(FileExists(dir / "adir"));
  EXPECT_TRUE(FileExists(dir / "dangling"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bn

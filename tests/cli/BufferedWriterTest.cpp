/*
 * Writes through a BufferedWriter with a very small buffer, once into a temporary file that is
 * read back and compared, and once into a device that refuses every write.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/BufferedWriter.h"

namespace bn {
namespace {

TEST(BufferedWriterTest, KeepsTheBytesInOrderWhateverTheSizeOfEachPiece) {
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "line " + std::to_string(i) + (i % 7 ? "\n" : "");
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    BufferedWriter out(fileno(file), 64);
    std::size_t at = 0;
    // Sizes run 1, 4, 13, 40, 121, 165, 96 and so on within 1 to 200, so pieces fall on both sides
    // of the 64-byte buffer.
    for (std::size_t piece = 1; at < expected.size(); piece = piece * 3 % 200 + 1) {
      const std::string_view part = std::string_view(expected).substr(at, piece);
      if (piece % 5 == 0) {
        for (const char c : part) out.Put(c);
      } else if (char* room = out.Reserve(part.size()); room != nullptr && piece % 2) {
        std::memcpy(room, part.data(), part.size());
        out.Commit(part.size());
      } else {
        // Reached when Reserve gives null or the piece is even. In the second case the reserved
        // room is never committed and must add nothing to the output.
        out.Write(part);  // also longer than the buffer
      }
      at += part.size();
    }
    ASSERT_TRUE(out.Flush());
  }
  std::string written;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    written.append(buffer, n);
  }
  std::fclose(file);
  EXPECT_TRUE(written == expected);
}

TEST(BufferedWriterTest, ReportsAFailedWriteAtFlush) {
  // Opening /dev/full succeeds, but each write to it fails with ENOSPC.
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    BufferedWriter out(fd, 8);
    for (int i = 0; i < 100; ++i) out.Write("more than eight bytes");
    out.Put('x');
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.error(), ENOSPC);
  }
  close(fd);
}

}  // namespace
}  // namespace bn

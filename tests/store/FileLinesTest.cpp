#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/FileLines.h"

namespace bn {
namespace {

std::vector<std::string> Whole(std::string_view bytes, std::size_t columns) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(bytes)) lines.emplace_back(line.substr(0, columns));
  return lines;
}

std::vector<std::string> Streamed(std::string_view bytes, std::size_t columns, std::size_t piece) {
  std::vector<std::string> lines;
  LineSplitter splitter(columns);
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    splitter.Feed(bytes.substr(at, piece), keep);
  splitter.Finish(keep);
  EXPECT_EQ(splitter.LineCount(), lines.size());
  return lines;
}

// Fed in pieces of every size, the lines are those of the whole, cut alike,
// wherever a piece boundary falls: inside a CR LF, just before or after the
// cut, in a line far longer than what is kept.
TEST(LineSplitterTest, PiecesOfAnySizeGiveTheLinesOfTheWhole) {
  const std::string nine = "123456789";
  const std::vector<std::string> inputs = {
      "",
      "\n",
      "\r\n",
      "a",
      "a\r",
      "\r",
      "a\r\n",
      "a\n\nb",
      "a\r\r\nb\r\n",
      "\r\n\r\n\n",
      nine + "\r\n",    // exactly the columns kept, then CR LF
      nine + "0\r\n",   // one past them
      nine + "\r\r\n",  // a CR of its own in the last kept column
      nine + nine + nine + "\r\n" + nine + "\n" + nine + nine,  // longer than kept, no final LF
      std::string(1000, 'x') + "\r\nend",
  };
  for (const std::string& bytes : inputs) {
    for (std::size_t piece = 1; piece <= bytes.size() + 1; ++piece) {
      EXPECT_EQ(Streamed(bytes, 9, piece), Whole(bytes, 9))
          << "bytes \"" << bytes.substr(0, 40) << "\" in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace bn

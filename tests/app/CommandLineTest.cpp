#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"

namespace bn {
namespace {

TEST(CommandLineTest, AnswersHelpAndVersionAndIgnoresEverythingElse) {
  struct Case {
    std::vector<const char*> argv;
    bool answered;
    const char* startsWith;
  };
  const Case cases[] = {
      {{"bellnotes"}, false, ""},
      {{"bellnotes", "--help"}, true, "Usage: bellnotes\n"},
      {{"bellnotes", "--version"}, true, "bellnotes 3.0\n"},
      {{"bellnotes", "extra", "--version"}, true, "bellnotes 3.0\n"},
      {{"bellnotes", "-h", "report.txt"}, false, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    const auto status =
        AnswerInformationRequest(static_cast<int>(c.argv.size()), c.argv.data(), out);
    EXPECT_EQ(status.has_value(), c.answered) << c.argv.back();
    if (!c.answered) {
      EXPECT_TRUE(out.str().empty());
      continue;
    }
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(out.str().rfind(c.startsWith, 0), 0u) << out.str();
  }
}

}  // namespace
}  // namespace bn

/*
 * Drives AnswerCommandLine through a table of argument lists and compares its status, standard
 * output and standard error with what each list should give. An empty status means the program
 * goes on to start, so both streams must stay empty in those rows. Each row gets its own pair of
 * string streams, so no output carries over to the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace bn {
namespace {

constexpr const char* kUsage = "Usage: bellnotes [-h | --help] [-V | --version]\n";
constexpr const char* kVersion = "bellnotes 3.0\n";

TEST(CommandLineTest, AnswersHelpAndVersionRefusesAnythingElse) {
  struct Case {
    std::vector<const char*> arguments;  // after the program's name
    std::optional<int> status;           // empty: the program starts
    const char* out;                     // the start of what goes to stdout
    std::string err;                     // exactly what goes to stderr
  };
  const std::string unknown = "bellnotes: unknown option \"--bogus\"\n" + std::string(kUsage);
  // The first argument that settles the matter wins: "--help" before "--bogus" answers with status
  // 0, while the reverse order is refused. Letters are not bundled, so "-hV" is one unknown
  // option. After "--" even "-h" counts as a plain argument.
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--"}, std::nullopt, "", ""},
      {{"--help"}, 0, kUsage, ""},
      {{"-h"}, 0, kUsage, ""},
      {{"--version"}, 0, kVersion, ""},
      {{"-V"}, 0, kVersion, ""},
      {{"--help", "--bogus"}, 0, kUsage, ""},
      {{"--bogus"}, kUsageStatus, "", unknown},
      {{"--bogus", "--help"}, kUsageStatus, "", unknown},
      {{"-x"}, kUsageStatus, "", "bellnotes: unknown option \"-x\"\n" + std::string(kUsage)},
      {{"-hV"}, kUsageStatus, "", "bellnotes: unknown option \"-hV\"\n" + std::string(kUsage)},
      {{"OUTFILE"},
       kUsageStatus,
       "",
       "bellnotes: unexpected argument \"OUTFILE\"\n" + std::string(kUsage)},
      {{"-"}, kUsageStatus, "", "bellnotes: unexpected argument \"-\"\n" + std::string(kUsage)},
      {{"--", "-h"},
       kUsageStatus,
       "",
       "bellnotes: unexpected argument \"-h\"\n" + std::string(kUsage)},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"bellnotes"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(" ") + a;
    std::ostringstream out, err;
    const auto status = AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(status, c.status) << shown;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty prefix matches any output, which is why the rows expecting silence need the
    // stricter check below.
    EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << shown << ": " << out.str();
    if (*c.out == '\0') {
      EXPECT_EQ(out.str(), "") << shown;
    }
    EXPECT_EQ(err.str(), c.err) << shown;
  }
}

}  // namespace
}  // namespace bn

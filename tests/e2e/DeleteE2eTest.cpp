// Deleting in the real bellnotes binary: Delete > Yearly lists the yearly
// entries of a prepared OUTFILE; a tagged row removes exactly its own line
// (not the built-in holiday with the same date and text) on F10, and Esc or
// F10 without a tag leaves the file as it was, not even rewritten.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::Holidays;
using testing::kInfoItem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr const char* kListTitle = " ENTRIES TO BE DELETED";
constexpr const char* kTwin = " Y1225                   Christmas Day\r\n";
// The list sorts by date, so the twin is the first row although another
// yearly entry comes before it in the file.
constexpr const char* kTwinRow = "1225               Christmas Day";
constexpr const char* kOtherYearlyRow = "1231               New Year's Eve party";
// What a tagged row shows in its first column.
constexpr const char* kTagMark = "\u221A";

// Lines of other classes; a rewrite keeps them whole, the one longer than 90
// columns and the one with a code-page byte included.
std::string Prepared() {
  return Holidays() + " Y1231                   New Year's Eve party\r\n" +
         " O03071993               Dentist\r\n" + kTwin + " M15                     Pay the rent" +
         std::string(60, '.') + "\r\n" + "TD                   0730Caf\x82 au lait\r\n";
}

struct FileId {
  ino_t inode = 0;
  std::filesystem::file_time_type written;
  bool operator==(const FileId&) const = default;
};

FileId IdOf(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return {st.st_ino, std::filesystem::last_write_time(file)};
}

struct DeleteCase {
  const char* name;
  bool tag;
  const char* finishKey;
  bool removesTwin;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.name;
}

std::string PrintName(const ::testing::TestParamInfo<DeleteCase>& info) {
  return info.param.name;
}

class DeleteE2eTest : public testing::BellnotesSession,
                      public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteE2eTest, TaggedYearlyTwinOfAHolidayGoesOnlyOnF10) {
  const DeleteCase& c = GetParam();
  TmuxHarness& tmux = Make();
  const std::filesystem::path outfile = tmux.WorkDir() / "OUTFILE";
  const std::string before = Prepared();
  WriteBytes(outfile, before);
  const FileId id = IdOf(outfile);
  StartToMenu();

  // Upper-case D and Y are accelerators of other commands and lower-case y
  // is system information, so the item is reached with the arrows.
  tmux.SendKeys({"Right", "Right"});
  ASSERT_TRUE(tmux.WaitForText("Delete reminders only from X-DAYS category"));
  tmux.SendKeys({"Down", "Down"});
  ASSERT_TRUE(tmux.WaitForText("Delete reminders only from YEARLY category"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kListTitle));
  ASSERT_TRUE(tmux.WaitForText(kTwinRow));
  EXPECT_TRUE(tmux.WaitForText(kOtherYearlyRow));
  EXPECT_EQ(tmux.ScreenDump().find("Dentist"), std::string::npos) << "only yearly entries";

  if (c.tag) {
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText(std::string(kTagMark) + kTwinRow));
  }
  tmux.SendKeys({c.finishKey});
  ASSERT_TRUE(tmux.WaitForTextGone(kListTitle));
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));

  if (c.removesTwin) {
    std::string expected = before;
    expected.erase(expected.rfind(kTwin), std::string(kTwin).size());
    EXPECT_EQ(ReadBytes(outfile), expected);
    EXPECT_NE(ReadBytes(outfile).find(" P1225                   Christmas Day\r\n"),
              std::string::npos);
  } else {
    EXPECT_EQ(ReadBytes(outfile), before);
    EXPECT_EQ(IdOf(outfile), id) << "the file is not rewritten";
  }
  ExitAndExpectUsableTerminal();
}

INSTANTIATE_TEST_SUITE_P(Finish, DeleteE2eTest,
                         ::testing::Values(DeleteCase{"TagAndF10", true, "F10", true},
                                           DeleteCase{"TagAndEsc", true, "Escape", false},
                                           DeleteCase{"NoTagAndF10", false, "F10", false}),
                         PrintName);

// A deletion written in place and killed outright left OUTFILE torn and its
// copy of the old content beside it; the next start puts the copy back and
// says so once the screen is given back (on the screen it would be painted
// over at once).
class InterruptedChangeE2eTest : public testing::BellnotesSession {};

TEST_F(InterruptedChangeE2eTest, TheCopyIsPutBackAndSaidAfterTheScreen) {
  TmuxHarness& tmux = Make();
  const std::filesystem::path outfile = tmux.WorkDir() / "OUTFILE";
  const std::filesystem::path copy = tmux.WorkDir() / "OUTFILE.4194999.0.old";
  WriteBytes(outfile, Prepared().substr(0, 100));
  WriteBytes(copy, Prepared());
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
  StartToMenu();
  EXPECT_EQ(tmux.ScreenDump().find("restored"), std::string::npos);
  EXPECT_EQ(ReadBytes(outfile), Prepared());
  EXPECT_FALSE(std::filesystem::exists(copy));
  ExitAndExpectUsableTerminal();
  EXPECT_TRUE(tmux.WaitForText("OUTFILE was restored from an interrupted change"));
}

}  // namespace
}  // namespace bn

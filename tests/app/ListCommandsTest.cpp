// The main menu's view (41-47) and delete (30-36) ids reach the list
// commands with their class letters.

#include <gtest/gtest.h>

#include "app/CommandLoop.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

// One line of each class, its text naming the class.
const std::vector<std::string> kLines = {
    " X01011993-01021993      x-days", " O01011993               one-time",
    " Y0101                   yearly", " M01                     monthly",
    " KMonday                 weekly", " D                       daily",
};

class ListCommandsTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::string bytes;
    for (const std::string& line : kLines) bytes += line + "\r\n";
    testing::WriteBytes(outfile, bytes);
    context.directory = dir;
  }
  // Row `y` of the list the command showed, to the window's right border,
  // blanks before the border dropped.
  std::string RowText(int y) {
    std::string row = term.LastShown().Text(1, y, 79);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  ScriptedTerminal term;
  Console console{term};
  FakeClock clock;
  FakePrinterPort printer;
  Context context{console, clock, printer, {}, {}};
};

TEST_F(ListCommandsTest, EachIdListsItsClass) {
  const std::string texts[] = {"x-days", "one-time", "yearly", "monthly", "weekly", "daily"};
  for (int i = 0; i < 6; ++i) {
    for (const MenuCommandId id : {MenuCommandId(41 + i), MenuCommandId(30 + i)}) {
      term.Key(key::kEsc);
      DispatchCommand(context, id);
      EXPECT_TRUE(RowText(2).ends_with(texts[i])) << "id " << id << ": " << RowText(2);
      EXPECT_TRUE(RowText(3).ends_with("\xB3")) << "one row only";
    }
  }
  // All classes: the daily entry (blank date) comes first in both lists.
  for (const MenuCommandId id : {MenuCommandId(47), MenuCommandId(36)}) {
    term.Key(key::kEsc);
    DispatchCommand(context, id);
    EXPECT_TRUE(RowText(2).ends_with("daily")) << "id " << id;
    EXPECT_TRUE(RowText(7).ends_with("weekly")) << "id " << id << ": weekday names last";
  }
  EXPECT_EQ(testing::ReadBytes(outfile).size(), [] {
    std::size_t n = 0;
    for (const std::string& line : kLines) n += line.size() + 2;
    return n;
  }()) << "Esc deleted nothing";
}

}  // namespace
}  // namespace bn

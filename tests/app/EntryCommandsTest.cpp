/*
 * Dispatches each command of the Add menu in turn and recognises the entry screen it opens by the
 * title in the top row of the last frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLoop.h"
#include "app/ShellTestSupport.h"

namespace bn {
namespace {

using testing::ShellTest;

// The Add menu's commands 20-25 open the entry screens X, O, Y, M, K, D.
TEST_F(ShellTest, TheAddCommandsOpenTheirEntryScreens) {
  const std::pair<MenuCommandId, const char*> kScreens[] = {
      {20, " X-NUMBER OF DAYS: INPUT SCREEN "}, {21, " ONE_TIME: INPUT SCREEN "},
      {22, " YEARLY: INPUT SCREEN "},           {23, " MONTHLY: INPUT SCREEN "},
      {24, " WEEKLY: INPUT SCREEN "},           {25, " DAILY: INPUT SCREEN "},
  };
  for (const auto& [id, title] : kScreens) {
    // The Esc is queued before the dispatch because the entry screen reads keys until it is left.
    // An empty queue afterwards shows that the screen really opened and took the key; without that
    // check, a command that did nothing would leave its Esc for the next one.
    terminal.Key(key::kEsc);
    DispatchCommand(context, id);
    EXPECT_EQ(terminal.Pending(), 0u) << id;
    EXPECT_NE(LastFrame().RowText(1).find(title), std::string::npos) << id << "\n"
                                                                     << LastFrame().RowText(1);
  }
}

}  // namespace
}  // namespace bn

/*
 * Shows one form message with a scripted key and checks that it appears, that its key bypasses the
 * hook and that it is wiped afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "WidgetFixture.h"
#include "platform/ui/FormScreen.h"

namespace bn {
namespace {

class FormScreenTest : public testing::WidgetTest {};

TEST_F(FormScreenTest, AMessageWaitsForAnyKeyAndErasesItsWidth) {
  const std::string text = " ** ENTRY IS SAVED ** -> PRESS <ENTER>";
  term.keepFrames = true;
  Screen& s = GetScreen();
  s.FillArea(1, 24, 80, 24, 0x4F, '#');
  term.Key(key::kF4);  // read directly: the hook does not see it
  console.SetKeyHook([](KeyCode&) { FAIL() << "the message read through the key hook"; });
  ShowFormMessage(console, text, 39);
  EXPECT_EQ(term.Frames().back().Text(10, 24, 38), text);
  // The text has 38 characters but the width is 39, so columns 10 to 48 are blanked.
  EXPECT_EQ(s.Text(9, 24, 41), "#" + std::string(39, ' ') + "#");
  EXPECT_EQ(s.At(48, 24).attr, 30);
  EXPECT_EQ(s.At(49, 24).attr, 0x4F);
}

}  // namespace
}  // namespace bn

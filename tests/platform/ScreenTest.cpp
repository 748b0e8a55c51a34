/*
 * Checks the screen layer on a plain Screen object and the console layer on a ScriptedTerminal
 * that supplies keys, clicks and a virtual clock. Screen tests paint cells and read them back with
 * At and Text, with columns and rows counted from 1. Console tests queue their input first, then
 * compare what the reads return, what the hook saw and which tones were recorded.
 */
#include <gtest/gtest.h>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

TEST(CellGridTest, WriteAtKeepsColoursWithAttributeZeroAndClipsAtTheEdge) {
  Screen s;
  s.FillArea(1, 1, 80, 25, 0x1F, ' ');
  // Columns 78, 79 and 80 take a, b and c and the rest is cut off; attribute 0 leaves the 0x1F
  // already there.
  s.WriteAt(78, 2, 0, "abcdef");
  EXPECT_EQ(s.Text(78, 2, 3), "abc");
  EXPECT_EQ(s.At(78, 2).attr, 0x1F);
  s.WriteAt(1, 3, 0x4E, "x");
  EXPECT_EQ(s.At(1, 3), (Cell{'x', 0x4E}));
  s.WriteAt(1, 26, 0x4E, "out of screen");  // ignored
}

TEST(CellGridTest, WriteCentredStartsAtHalfTheRemainingWidthButAtLeastColumnOne) {
  Screen s;
  // A 25-character text leaves 55 columns, and half of that rounded down is 27; 11 characters give
  // 69 / 2 = 34. The 85-character text below would start at a negative column, so it is held at
  // column 1.
  s.WriteCentred(25, 15, "Press any key to continue");
  EXPECT_EQ(s.Text(27, 25, 5), "Press");
  s.WriteCentred(22, 31, "MESSAGE BOX");
  EXPECT_EQ(s.Text(34, 22, 7), "MESSAGE");
  const std::string wide(85, 'w');
  s.WriteCentred(1, 15, wide);
  EXPECT_EQ(s.At(1, 1).ch, 'w');
}

TEST(CellGridTest, BoxesUseCodePage437FramesAndTitledBoxCentresItsTitle) {
  Screen s;
  s.TitledBox(1, 1, 80, 25, LineStyle::kDouble, 31, 30, 30, " ONE_TIME: INPUT SCREEN ");
  EXPECT_EQ(s.At(1, 1), (Cell{201, 31}));
  EXPECT_EQ(s.At(80, 25), (Cell{188, 31}));
  EXPECT_EQ(s.At(2, 1), (Cell{205, 31}));
  EXPECT_EQ(s.At(1, 2), (Cell{186, 31}));
  EXPECT_EQ(s.At(40, 12), (Cell{' ', 30}));
  // The 24-character title leaves 56 columns, 28 on each side, so it starts at column 29.
  EXPECT_EQ(s.Text(29, 1, 24), " ONE_TIME: INPUT SCREEN ");
  EXPECT_EQ(s.At(29, 1).attr, 30);

  s.DrawBox(3, 10, 32, 14, 0x4F, LineStyle::kSingle);
  EXPECT_EQ(s.At(3, 10).ch, 218);
  EXPECT_EQ(s.At(32, 14).ch, 217);
  EXPECT_EQ(s.At(10, 12), (Cell{' ', 30})) << "DrawBox leaves the inside";

  s.HorizLine(2, 79, 23, 31, LineStyle::kSingle);
  EXPECT_EQ(s.At(2, 23), (Cell{196, 31}));
  s.HorizLine(2, 79, 23, 31, LineStyle::kBlank);
  EXPECT_EQ(s.At(2, 23).ch, ' ');
}

TEST(ScreenTest, WritingAtTheCursorWrapsAndScrollsInsideTheTextArea) {
  Screen s;
  s.FillArea(1, 1, 80, 25, 0x07, '.');
  s.SetTextAttr(0x4D);
  s.SetTextArea({51, 6, 54, 7});
  s.Write("abcdef");
  EXPECT_EQ(s.Text(51, 6, 4), "abcd");
  EXPECT_EQ(s.Text(51, 7, 2), "ef");
  EXPECT_EQ(s.At(50, 6).ch, '.') << "nothing outside the area";
  s.WriteLine("g");
  // Row 7 holds "efg." after the g. It moves up to row 6, and the fresh bottom row is blank in the
  // current attribute 0x4D.
  s.Write("h");  // past the bottom: the area scrolls up
  EXPECT_EQ(s.Text(51, 6, 4), "efg.") << "cells never written keep their contents";
  EXPECT_EQ(s.Text(51, 7, 4), "h   ");
  EXPECT_EQ(s.At(51, 7).attr, 0x4D);
  s.ClearTextArea();
  EXPECT_EQ(s.Text(51, 6, 4), "    ");
  EXPECT_EQ(s.Cursor().x, 51);
  EXPECT_EQ(s.Cursor().y, 6);
}

TEST(ScreenTest, SaveAndRestoreGiveBackCellsCursorColourAndTextArea) {
  Screen s;
  s.WriteAt(5, 5, 0x1E, "before");
  s.SetTextArea({10, 10, 20, 12});
  // Positions count from the corner of the text area: column 3, row 2 of an area starting at 10,
  // 10 is screen cell 12, 11.
  s.GotoXY(3, 2);
  s.SetTextAttr(0x4F);
  const Screen::State saved = s.Save();
  s.SetTextArea({1, 1, 80, 25});
  s.SetTextAttr(0x07);
  s.CursorOff();
  s.FillArea(1, 1, 80, 25, 0, ' ');
  s.Restore(saved);
  EXPECT_EQ(s.Text(5, 5, 6), "before");
  EXPECT_EQ(s.TextArea(), (Rect{10, 10, 20, 12}));
  EXPECT_EQ(s.Cursor().x, 12);
  EXPECT_EQ(s.Cursor().y, 11);
  EXPECT_TRUE(s.Cursor().visible);
  EXPECT_EQ(s.TextAttr(), 0x4F);
}

TEST(ConsoleTest, GetInputCallsTheHookWhichMayChangeTheCodeButDirectReadsDoNot) {
  ScriptedTerminal term;
  term.Keys({key::kF1, key::kF4, 'a'}).Click(3, 4).Key('b');
  Console console(term);
  std::vector<KeyCode> seen;
  console.SetKeyHook([&](KeyCode& code) {
    seen.push_back(code);
    if (code == key::kF4) code = 'x';
  });
  EXPECT_EQ(console.GetInput().code, key::kF1);
  EXPECT_EQ(console.GetInput().code, 'x');
  EXPECT_EQ(console.ReadKeyDirect(), 'a');
  EXPECT_EQ(console.ReadKeyDirect(), 'b') << "a direct read skips mouse presses";
  EXPECT_EQ(seen, (std::vector<KeyCode>{key::kF1, key::kF4}));
  EXPECT_THROW(console.GetInput(), ScriptExhausted);
}

TEST(ConsoleTest, VirtualClockMakesDelayedKeysWaitAndPausesCostNothing) {
  ScriptedTerminal term;
  term.After(120).Key('k');
  Console console(term);
  int polls = 0;
  // The key is due at 120 and the checks happen at 0, 50, 100 and 150, so three pauses are needed.
  while (!console.KeyWaiting()) {
    console.Pause(50);
    ++polls;
  }
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(console.ReadKeyDirect(), 'k');
  console.ErrorSound();
  EXPECT_EQ(term.Tones(), (std::vector<ScriptedTerminal::ToneRecord>{{800, 150}, {600, 100}}));
}

TEST(KeyCodeTest, AltLettersFollowThePcScanCodes) {
  // An Alt code is 256 plus the letter's scan code, whichever case is passed: T has scan code 20,
  // hence 276.
  EXPECT_EQ(key::Alt('T'), 276);
  EXPECT_EQ(key::Alt('u'), 278);
  EXPECT_EQ(key::Alt('S'), 287);
  EXPECT_EQ(key::Alt('L'), 294);
  EXPECT_EQ(key::Alt('O'), 280);
  EXPECT_EQ(key::Alt('C'), 302);
  EXPECT_EQ(key::Alt('P'), 281);
  EXPECT_EQ(key::Alt('E'), 274);
  EXPECT_EQ(key::AltLetter(287), 'S');
  EXPECT_EQ(key::AltLetter(key::kF1), 0);
}

}  // namespace
}  // namespace bn

/*
 * Feeds terminal byte strings to a KeyDecoder and compares the key events that come out. Feed()
 * adds bytes, Next() is drained until it is empty, and while Pending() holds there is an
 * unfinished prefix that either more bytes or Timeout() settles. Most tests are tables run through
 * the two helpers below; the mouse, pending and timing tests drive the decoder by hand, as they
 * need cells, states between bytes or gaps. Nothing sleeps: a wait that runs out is simply a call
 * to Timeout().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/KeyDecoder.h"

namespace bn {
namespace {

// Bytes as the terminal sends them, in bursts: after each burst but the last
// the short wait runs out with nothing more (a key pressed on its own), and
// after the last one too unless the case says it stays pending.
struct Case {
  const char* scenario;
  std::vector<std::string> bursts;
  std::vector<KeyCode> expected;
};

// The decoder comes by reference and lives through all bursts, so what one burst leaves behind can
// affect the next. Timeout() is called before draining, which puts the codes it releases ahead of
// the next burst: Esc, then "t", gives Esc and a plain t, not Alt-T.
std::vector<KeyCode> Decode(KeyDecoder& decoder, const std::vector<std::string>& bursts) {
  std::vector<KeyCode> codes;
  for (const std::string& burst : bursts) {
    decoder.Feed(burst);
    if (decoder.Pending()) decoder.Timeout();
    while (auto event = decoder.Next()) codes.push_back(event->code);
  }
  return codes;
}

// Each case starts from a copy of the prototype, so bindings and the text table carry over but
// half-read input from an earlier case does not.
void ExpectDecoded(const std::vector<Case>& cases, KeyDecoder prototype = {}) {
  for (const Case& c : cases) {
    KeyDecoder decoder = prototype;
    EXPECT_EQ(Decode(decoder, c.bursts), c.expected) << c.scenario;
    // A leftover prefix would be invisible in the codes, so it is checked separately.
    EXPECT_FALSE(decoder.Pending()) << c.scenario;
  }
}

// Builds the code of a key from its PC scan number, for keys written here without a named
// constant, such as Scan(94) for Ctrl-F1.
constexpr KeyCode Scan(int scan) {
  return static_cast<KeyCode>(key::kExtended + scan);
}

TEST(KeyDecoderTest, TextAndControlCharacters) {
  // The expected numbers are CP437 bytes: é is 130, ░ is 176, ß is 225. A broken character must
  // not swallow what follows it: in the \xc3( case the lead byte is dropped and the bracket still
  // arrives. The two halves of é, split by the wait, are each dropped on their own.
  ExpectDecoded({
      {"plain letters and digits are themselves", {"aZ7"}, {'a', 'Z', '7'}},
      {"CR and LF are Enter", {"\r\n"}, {key::kEnter, key::kEnter}},
      {"DEL and BS are Backspace", {"\x7f\b"}, {key::kBackspace, key::kBackspace}},
      {"Tab and Ctrl letters stay control codes", {"\t\x01\x1a"}, {9, 1, 26}},
      {"Ctrl-Space has no code", {std::string(1, '\0')}, {}},
      {"UTF-8 text becomes its CP437 byte", {"é░ß"}, {130, 176, 225}},
      {"text without a CP437 form is dropped", {"€x"}, {'x'}},
      {"half a character, then the wait", {"\xc3", "\xa9"}, {}},
      {"bytes that are no UTF-8 are dropped", {"\xff\x80x\xc3("}, {'x', '('}},
      {"a shorter form of a character is refused", {"\xc0\xaf\xe0\x80\xafy"}, {'y'}},
  });
}

TEST(KeyDecoderTest, EscAndAlt) {
  // An Esc followed by another Esc counts as a press of its own, so Esc Esc t is Esc and then
  // Alt-T. The literals are split before a digit because a \x escape takes in all hex digits that
  // follow: "\x1b1" would be one oversized escape, not Esc and 1.
  ExpectDecoded({
      {"Esc then the wait is Esc", {"\x1b"}, {key::kEsc}},
      {"Esc + lower-case letter is Alt", {"\x1bt"}, {key::Alt('T')}},
      {"Esc + upper-case letter is the same Alt", {"\x1bU"}, {key::Alt('U')}},
      {"Alt letters of the program", {"\x1bo\x1bs"}, {key::Alt('O'), key::Alt('S')}},
      {"Esc O alone is Alt-O", {"\x1bO"}, {key::Alt('O')}},
      {"a letter after the wait is a letter", {"\x1b", "t"}, {key::kEsc, 't'}},
      {"Esc Esc: two presses", {"\x1b\x1b"}, {key::kEsc, key::kEsc}},
      {"Esc Esc Esc: three presses", {"\x1b\x1b\x1b"}, {key::kEsc, key::kEsc, key::kEsc}},
      {"Esc, then Alt+letter", {"\x1b\x1bt"}, {key::kEsc, key::Alt('T')}},
      // Alt with any other character has no PC code: neither Esc nor the
      // character, which would be typed into a field.
      {"Alt+digit does nothing",
       {"\x1b"
        "1"},
       {}},
      {"Alt+Enter does nothing", {"\x1b\r"}, {}},
      {"Alt+Backspace does nothing", {"\x1b\x7f"}, {}},
      {"Alt+accented letter does nothing",
       {"\x1b"
        "é",
        "x"},
       {'x'}},
      {"Alt+[ alone does nothing", {"\x1b["}, {}},
  });
}

TEST(KeyDecoderTest, XtermAndVt220Keys) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 5 is Ctrl, 8
  // is the first three together, where Alt wins, and 9 is Meta alone. An extra Esc before a whole
  // sequence adds Alt, unlike Esc Esc before a letter, and does nothing when the sequence already
  // names a modifier.
  ExpectDecoded({
      {"cursor keys, normal mode",
       {"\x1b[A\x1b[B\x1b[C\x1b[D"},
       {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"cursor keys, application mode",
       {"\x1bOA\x1bOB\x1bOC\x1bOD"},
       {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"Home and End, both modes",
       {"\x1b[H\x1b[F\x1bOH\x1bOF"},
       {key::kHome, key::kEnd, key::kHome, key::kEnd}},
      {"vt220 editing keys",
       {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~"},
       {key::kHome, key::kIns, key::kDel, key::kEnd, key::kPgUp, key::kPgDn}},
      {"F1-F4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {key::kF1, key::kF2, key::kF3, key::kF4}},
      {"F5-F12",
       {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
       {key::kF5, key::kF6, key::kF7, key::kF8, key::kF9, key::kF10, key::kF11, key::kF12}},
      {"Shift-Tab", {"\x1b[Z"}, {key::kShiftTab}},
      {"Ctrl-PgUp, Ctrl-PgDn", {"\x1b[5;5~\x1b[6;5~"}, {key::kCtrlPgUp, key::kCtrlPgDn}},
      {"Ctrl and Alt with F5", {"\x1b[15;5~\x1b[15;3~"}, {key::kCtrlF5, key::kAltF5}},
      {"Shift, Ctrl, Alt with F1",
       {"\x1b[1;2P\x1b[1;5P\x1b[1;3P"},
       {Scan(84), Scan(94), Scan(104)}},
      {"Ctrl with the cursor keys",
       {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F"},
       {key::kCtrlLeft, key::kCtrlRight, key::kCtrlHome, key::kCtrlEnd}},
      {"Shift leaves a cursor key as it is", {"\x1b[1;2A"}, {key::kUp}},
      {"Alt wins over Ctrl and Shift", {"\x1b[15;8~"}, {key::kAltF5}},
      {"Meta counts as Alt", {"\x1b[15;9~"}, {key::kAltF5}},
      {"modifier digits after Esc O", {"\x1bO5P"}, {Scan(94)}},
      {"Esc before a key's sequence is Alt", {"\x1b\x1b[15~\x1b\x1bOA"}, {key::kAltF5, Scan(152)}},
      {"Esc before an already modified key leaves it", {"\x1b\x1b[5;5~"}, {key::kCtrlPgUp}},
      {"the keypad in application mode types",
       {"\x1bOq\x1bOp\x1bOn\x1bOM"},
       {'1', '0', '.', key::kEnter}},
  });
}

TEST(KeyDecoderTest, LinuxConsoleAndRxvtKeys) {
  // These forms bend the usual grammar. In Esc [ [ A the second bracket would normally be the
  // final byte, yet one more letter belongs to the key. With rxvt the last character holds the
  // modifier: ^ is Ctrl, $ is Shift, and a lower-case letter marks a modified cursor key.
  ExpectDecoded({
      {"Linux console F1-F5", {"\x1b[[A\x1b[[B\x1b[[E"}, {key::kF1, key::kF2, key::kF5}},
      {"rxvt Home, End", {"\x1b[7~\x1b[8~"}, {key::kHome, key::kEnd}},
      {"rxvt F1 and F10", {"\x1b[11~\x1b[21~"}, {key::kF1, key::kF10}},
      {"rxvt Ctrl with PgUp and F5", {"\x1b[5^\x1b[15^"}, {key::kCtrlPgUp, key::kCtrlF5}},
      {"rxvt Shift-F5, Shift-Del", {"\x1b[15$\x1b[3$"}, {Scan(88), key::kDel}},
      {"rxvt Ctrl-Left, Ctrl-Right", {"\x1bOd\x1bOc"}, {key::kCtrlLeft, key::kCtrlRight}},
      {"rxvt Shift-Up", {"\x1b[a"}, {key::kUp}},
  });
}

// None of these may act as Esc, as letters or as digits: a form would be
// left without saving, a letter at the menu would choose a command.
TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  // The x or y after a sequence proves that the decoder found its exact end: one byte too few
  // leaks a character, one too many eats the x. Here $ before y is an intermediate byte, although
  // it ends the rxvt keys above. Once the wait has cut a sequence short, its late last byte is
  // ordinary text.
  ExpectDecoded({
      {"Shift-F3 of a vt220 (F13)", {"\x1b[25~x"}, {'x'}},
      {"Ctrl-Shift-Tab", {"\x1b[1;5Zx"}, {'x'}},
      {"a key in the CSI u form", {"\x1b[57;5ux"}, {'x'}},
      {"keypad 5 (Begin)", {"\x1b[Ex\x1bOEx"}, {'x', 'x'}},
      {"focus reports", {"\x1b[I\x1b[O"}, {}},
      {"bracketed paste marks around text", {"\x1b[200~ab\x1b[201~"}, {'a', 'b'}},
      {"a private query answer", {"\x1b[?1;2c"}, {}},
      {"an intermediate byte", {"\x1b[1 q\x1b[1;2$yx"}, {'x'}},
      {"sub-parameters", {"\x1b[1:5A"}, {}},
      {"a bad modifier", {"\x1b[1;99A\x1b[5;0~"}, {}},
      {"too many parameters", {"\x1b[1;2;3;4;5~"}, {}},
      {"a huge parameter", {"\x1b[99999999999999999999~"}, {}},
      {"an endless sequence ends at its final byte",
       {"\x1b[" + std::string(5000, '1') + "~y"},
       {'y'}},
      {"Linux-console form with a wrong letter", {"\x1b[[Z"}, {}},
      {"a sequence cut short by the wait", {"\x1b[1;5", "A"}, {'A'}},
      {"Esc O cut short", {"\x1bO5", "P"}, {'P'}},
  });
}

TEST(KeyDecoderTest, StrayBytesBreakASequenceAndCountAsThemselves) {
  // The broken sequence is lost but the byte that broke it is not: Esc [ 1 and CR give Enter
  // alone. After Esc [ an é is typed as 130, whereas directly after Esc it would be dropped as an
  // Alt combination.
  ExpectDecoded({
      {"Enter inside a sequence", {"\x1b[1\r"}, {key::kEnter}},
      {"Esc starts a new sequence", {"\x1b[1\x1b[B"}, {key::kDown}},
      {"text inside a sequence", {"\x1b[é"}, {130}},
      {"Esc breaks a character", {"\xc3\x1b[A"}, {key::kUp}},
  });
}

TEST(KeyDecoderTest, BoundSequencesComeFirst) {
  KeyDecoder decoder;
  decoder.Bind("\x1b[25~", key::kF3);   // a terminal's own F3
  decoder.Bind("\x1b[11~", key::kF10);  // overrides the built-in F1
  decoder.Bind("\x1b[11~", key::kF2);   // the first binding stands
  decoder.Bind("\x7f", key::kDel);      // no Esc: ignored
  // The decoder serves as the prototype, so each case has the bindings. Alt is applied to the
  // bound code, not to the built-in one: Esc before the sequence bound to F10 gives Scan(113),
  // which is Alt-F10. DEL still gives Backspace, since its binding was ignored.
  ExpectDecoded(
      {
          {"a bound sequence", {"\x1b[25~"}, {key::kF3}},
          {"ahead of the built-in form", {"\x1b[11~"}, {key::kF10}},
          {"with Alt", {"\x1b\x1b[11~"}, {Scan(113)}},
          {"the other forms still work", {"\x1b[12~\x7f"}, {key::kF2, key::kBackspace}},
      },
      decoder);
}

TEST(KeyDecoderTest, MousePressesCarryTheirCell) {
  KeyDecoder decoder;
  // One decoder serves all the calls, so bytes left over from one string would spoil the next;
  // that is why the lambda insists that nothing is pending. Keys that are not mouse events carry
  // the cell 0, 0.
  auto events = [&](const std::string& bytes) {
    decoder.Feed(bytes);
    std::vector<std::vector<int>> out;
    while (auto e = decoder.Next()) out.push_back({e->code, e->x, e->y});
    EXPECT_FALSE(decoder.Pending()) << bytes;
    return out;
  };
  using Events = std::vector<std::vector<int>>;
  // X10 form: Esc [ M, then 32 + button, column, row.
  EXPECT_EQ(events("\x1b[M *%\x1b[M#*%"), (Events{{513, 10, 5}}));
  // A space is 32, so button 0; p is 112 and gives column 80, 9 is 57 and gives row 25.
  EXPECT_EQ(events("\x1b[M p9"), (Events{{513, 80, 25}}));
  EXPECT_EQ(events("\x1b[M!*%\x1b[M`*%"), Events{}) << "right button, wheel";
  // The bytes of an X10 report are taken raw, high bytes and Esc included.
  EXPECT_EQ(events("\x1b[M \xc3\x9bx"), (Events{{513, 163, 123}, {'x', 0, 0}}));
  // Esc stands where the button byte belongs. The three bytes after M are used up whatever they
  // are, so no Up key appears, and 27 is below 32, so no press does either.
  EXPECT_EQ(events("\x1b[M\x1b[Ax"), (Events{{'x', 0, 0}}));
  // SGR form: Esc [ < button ; column ; row M (press) or m (release).
  EXPECT_EQ(events("\x1b[<0;10;5M\x1b[<0;10;5m"), (Events{{513, 10, 5}}));
  // Bit 16 of the button number is Ctrl and must be ignored when the left button is recognised.
  EXPECT_EQ(events("\x1b[<16;3;4M"), (Events{{513, 3, 4}})) << "with Ctrl";
  // Right button, movement, wheel, and a column of 0, which is no cell because cells count from 1.
  EXPECT_EQ(events("\x1b[<2;3;4M\x1b[<32;3;4M\x1b[<64;3;4M\x1b[<0;0;4M"), Events{});
}

TEST(KeyDecoderTest, PendingTellsHowLongToWait) {
  // MayBeLoneKey() separates a prefix that is already a key by itself, such as Esc or Alt-O, from
  // one that can only be the start of something longer.
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Pending());
  EXPECT_TRUE(decoder.MayBeLoneKey());
  decoder.Feed("O");
  EXPECT_TRUE(decoder.MayBeLoneKey()) << "Alt-O so far";
  // Esc O 5 can no longer be Alt-O, so the answer changes although input is still pending.
  decoder.Feed("5");
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.MayBeLoneKey());
  decoder.Feed("P");
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\x1b[");
  EXPECT_FALSE(decoder.MayBeLoneKey());
  // This byte breaks off the open sequence and starts a character, so the decoder stays pending
  // for a different reason.
  decoder.Feed("\xc3");
  EXPECT_TRUE(decoder.Pending()) << "half a character";
}

// Bursts with the time before each, waited for as the terminal backend
// waits: Timeout() when the gap is longer than KeyWaits allows.
struct TimedBurst {
  // Simulated time since the burst before; it is compared with the wait and never slept.
  int gapMs;
  std::string bytes;
};
struct TimedCase {
  const char* scenario;
  const char* escDelay;  // ESCDELAY's value, null when unset
  std::vector<TimedBurst> bursts;
  std::vector<KeyCode> expected;
};

TEST(KeyDecoderTest, EscDelaySetsTheWaitForTheRestOfAKey) {
  // By default a lone Esc waits 50 ms and a begun sequence 250 ms. A gap of 80 ms therefore splits
  // Esc from [B, but not under ESCDELAY=200. The 400 ms case exceeds the default 250 and passes
  // because ESCDELAY=1000 raises the sequence wait too.
  const TimedCase cases[] = {
      {"a Down arrow split 80 ms apart, default wait",
       nullptr,
       {{0, "\x1b"}, {80, "[B"}},
       {key::kEsc, '[', 'B'}},
      {"the same under ESCDELAY=200", "200", {{0, "\x1b"}, {80, "[B"}}, {key::kDown}},
      {"Alt-T split 80 ms apart under ESCDELAY=200",
       "200",
       {{0, "\x1b"}, {80, "t"}},
       {key::Alt('T')}},
      {"Esc alone under ESCDELAY=200", "200", {{0, "\x1b"}, {300, "B"}}, {key::kEsc, 'B'}},
      {"Esc alone, default wait", nullptr, {{0, "\x1b"}, {60, "B"}}, {key::kEsc, 'B'}},
      {"a begun sequence waits at least as long as an Esc",
       "1000",
       {{0, "\x1b["}, {400, "B"}},
       {key::kDown}},
      {"a begun sequence still waits 250 ms by default",
       nullptr,
       {{0, "\x1b["}, {200, "B"}},
       {key::kDown}},
      {"a value that is no number keeps the default",
       "fast",
       {{0, "\x1b"}, {80, "[B"}},
       {key::kEsc, '[', 'B'}},
  };
  for (const TimedCase& c : cases) {
    const KeyWaits waits = KeyWaits::FromEscDelay(c.escDelay);
    KeyDecoder decoder;
    std::vector<KeyCode> codes;
    for (const TimedBurst& burst : c.bursts) {
      // The wait depends on what is pending now, so it must be asked for before the new bytes are
      // fed. A gap exactly as long as the wait still joins the two bursts.
      if (decoder.Pending() && burst.gapMs > waits.For(decoder)) decoder.Timeout();
      decoder.Feed(burst.bytes);
      while (auto event = decoder.Next()) codes.push_back(event->code);
    }
    // No further burst comes, so the last prefix has to be settled here or its key would be
    // missing from the result.
    if (decoder.Pending()) decoder.Timeout();
    while (auto event = decoder.Next()) codes.push_back(event->code);
    EXPECT_EQ(codes, c.expected) << c.scenario;
  }
}

TEST(KeyDecoderTest, EscDelayIsReadAsMilliseconds) {
  struct Case {
    const char* value;
    int loneKeyMs;
    int sequenceMs;
  };
  // The sequence wait is the larger of 250 and the lone-key wait: 200 leaves it at 250, 400 raises
  // it to 400. Both stop at 10000, even for numbers too big for an integer. Zero is valid, but a
  // sign, a unit or a leading space means the default.
  const Case cases[] = {
      {nullptr, 50, 250},      {"", 50, 250},
      {"200", 200, 250},       {"0", 0, 250},
      {"400", 400, 400},       {"-5", 50, 250},
      {"20ms", 50, 250},       {" 20", 50, 250},
      {"99999", 10000, 10000}, {"99999999999999999999", 10000, 10000},
  };
  for (const Case& c : cases) {
    const KeyWaits waits = KeyWaits::FromEscDelay(c.value);
    // Streaming a null char pointer is undefined, hence the substitute text for the unset case.
    EXPECT_EQ(waits.loneKeyMs, c.loneKeyMs) << (c.value ? c.value : "unset");
    EXPECT_EQ(waits.sequenceMs, c.sequenceMs) << (c.value ? c.value : "unset");
  }
}

TEST(KeyDecoderTest, SingleByteText) {
  std::array<char32_t, 128> latin1{};
  // The table is indexed by byte minus 0x80, so 0xE9 is found at 105. Entries for 0x80 to 0x9F
  // stay zero, which means no character; that is why \x85 is refused below.
  for (int b = 0xA0; b < 0x100; ++b) latin1[b - 0x80] = static_cast<char32_t>(b);
  KeyDecoder decoder;
  decoder.UseSingleByteText(latin1);
  ExpectDecoded(
      {
          {"a byte is a character", {"\xe9\xdf"}, {130, 225}},
          {"a byte with no character is refused", {"\x85x"}, {'x'}},
          {"Alt with a high byte does nothing", {"\x1b\xe9y"}, {'y'}},
          {"sequences as before", {"\x1b[A"}, {key::kUp}},
      },
      decoder);
}

TEST(KeyDecoderTest, RefusedTextIsReportedOnce) {
  KeyDecoder decoder;
  decoder.Feed("a");
  EXPECT_FALSE(decoder.TakeRefused());
  // Neither character has a CP437 form; two refusals before the flag is taken still make one
  // report.
  decoder.Feed("€中");
  EXPECT_TRUE(decoder.TakeRefused());
  EXPECT_FALSE(decoder.TakeRefused());
  decoder.Feed("\xc3");
  // Half a character may yet be completed, so it counts as refused only once the wait has run out.
  decoder.Timeout();
  EXPECT_TRUE(decoder.TakeRefused()) << "half a character, then nothing";
}

}  // namespace
}  // namespace bn

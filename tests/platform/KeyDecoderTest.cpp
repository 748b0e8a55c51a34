#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/input/KeyDecoder.h"

namespace bn {
namespace {

// One thing the terminal library reports, in the order it reports them.
struct Ch {
  char32_t ch;
};
struct Key {
  KeyCode code;
};
struct Mouse {
  int x, y;
};
struct Wait {};  // the short wait after Esc ran out
using Input = std::variant<Ch, Key, Mouse, Wait>;

struct Case {
  const char* scenario;
  std::vector<Input> inputs;
  std::vector<KeyCode> expected;
  bool pendingAfter = false;
};

std::vector<KeyCode> Decode(KeyDecoder& decoder, const std::vector<Input>& inputs) {
  std::vector<KeyCode> codes;
  for (const Input& in : inputs) {
    if (auto* c = std::get_if<Ch>(&in)) decoder.FeedChar(c->ch);
    if (auto* k = std::get_if<Key>(&in)) decoder.FeedKey(k->code);
    if (auto* m = std::get_if<Mouse>(&in)) decoder.FeedMouse(m->x, m->y);
    if (std::holds_alternative<Wait>(in)) decoder.Timeout();
    while (auto event = decoder.Next()) codes.push_back(event->code);
  }
  return codes;
}

constexpr char32_t kEsc = 27;

TEST(KeyDecoderTest, Scenarios) {
  const Case cases[] = {
      {"plain letters and digits are themselves", {Ch{'a'}, Ch{'Z'}, Ch{'7'}}, {'a', 'Z', '7'}},
      {"CR, LF are Enter", {Ch{'\r'}, Ch{'\n'}}, {key::kEnter, key::kEnter}},
      {"DEL and BS are Backspace", {Ch{127}, Ch{8}}, {key::kBackspace, key::kBackspace}},
      {"Tab and Ctrl letters stay control codes", {Ch{'\t'}, Ch{1}, Ch{26}}, {9, 1, 26}},
      {"Ctrl-Space has no code", {Ch{0}}, {}},
      {"UTF-8 text becomes its CP437 byte", {Ch{U'é'}, Ch{U'░'}, Ch{U'ß'}}, {130, 176, 225}},
      {"text without a CP437 form is dropped", {Ch{U'€'}, Ch{'x'}}, {'x'}},
      {"Esc waits for what follows", {Ch{kEsc}}, {}, true},
      {"Esc then the wait is Esc", {Ch{kEsc}, Wait{}}, {key::kEsc}},
      {"a wait without Esc does nothing", {Wait{}}, {}},
      {"Esc + lower-case letter is Alt", {Ch{kEsc}, Ch{'t'}}, {key::Alt('T')}},
      {"Esc + upper-case letter is the same Alt", {Ch{kEsc}, Ch{'U'}}, {key::Alt('U')}},
      {"Alt letters of the program", {Ch{kEsc}, Ch{'o'}, Ch{kEsc}, Ch{'s'}}, {280, 287}},
      {"Esc + digit is Esc and the digit", {Ch{kEsc}, Ch{'1'}}, {key::kEsc, '1'}},
      {"Esc + Enter is Esc and Enter", {Ch{kEsc}, Ch{'\r'}}, {key::kEsc, key::kEnter}},
      {"Esc + accented letter is Esc and the letter", {Ch{kEsc}, Ch{U'é'}}, {key::kEsc, 130}},
      {"Esc Esc: the first is Esc, the second waits", {Ch{kEsc}, Ch{kEsc}}, {key::kEsc}, true},
      {"Esc Esc wait", {Ch{kEsc}, Ch{kEsc}, Wait{}}, {key::kEsc, key::kEsc}},
      {"Esc + refused text is still Esc", {Ch{kEsc}, Ch{U'€'}}, {key::kEsc}},
      {"named keys pass through", {Key{key::kF1}, Key{key::kCtrlPgDn}}, {315, 374}},
      {"no-key is ignored", {Key{key::kNone}}, {}},
      {"Esc + F5 is Alt-F5", {Ch{kEsc}, Key{key::kF5}}, {key::kAltF5}},
      {"Esc + another key is that key", {Ch{kEsc}, Key{key::kUp}}, {key::kUp}},
      {"mouse press after Esc: Esc first", {Ch{kEsc}, Mouse{3, 4}}, {key::kEsc, key::kMouseClick}},
      {"a letter after the wait is a letter", {Ch{kEsc}, Wait{}, Ch{'t'}}, {key::kEsc, 't'}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, c.inputs), c.expected) << c.scenario;
    EXPECT_EQ(decoder.Pending(), c.pendingAfter) << c.scenario;
  }
}

TEST(KeyDecoderTest, MouseCarriesItsCell) {
  KeyDecoder decoder;
  decoder.FeedMouse(80, 25);
  const auto event = decoder.Next();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->code, key::kMouseClick);
  EXPECT_EQ(event->x, 80);
  EXPECT_EQ(event->y, 25);
  EXPECT_FALSE(decoder.Next().has_value());
}

TEST(KeyDecoderTest, RefusedTextIsReportedOnce) {
  KeyDecoder decoder;
  decoder.FeedChar('a');
  EXPECT_FALSE(decoder.TakeRefused());
  decoder.FeedChar(U'€');
  decoder.FeedChar(U'中');
  EXPECT_TRUE(decoder.TakeRefused());
  EXPECT_FALSE(decoder.TakeRefused());
}

}  // namespace
}  // namespace bn

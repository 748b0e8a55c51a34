/*
 * Runs small tables of command lines through ParseCommandLine and checks the outcome, the problem
 * text and the exact run of handler calls for each. The handlers keep no state of their own: they
 * append to a Trace, which Check creates fresh for each parse and compares at the end. Two
 * syntaxes share one option table and one positional handler and differ in two switches. The first
 * two tests expect equal results from both, and the last pairs the inputs on which they part.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ArgumentParser.h"

namespace bn {
namespace {

// Every handler writes what it was given into the trace, so a case sees
// which rows ran, in which order, with which values.
struct Trace {
  // Words parted by single spaces, such as "flag pos:a flag"; empty when no handler recorded
  // anything.
  std::string events;
  // Set by TakePositional and read by --late, so whether that option is accepted depends on the
  // arguments before it.
  bool sawPositional = false;
};

using Value = std::optional<std::string_view>;

// Keeps a missing value apart from an empty one: nullopt leaves the bare name, while an empty view
// still adds "=". So "--maybe" gives "maybe" and "--maybe=" gives "maybe=".
void Record(Trace& trace, std::string_view name, Value value) {
  if (!trace.events.empty()) trace.events += ' ';
  trace.events += name;
  if (value) trace.events.append("=").append(*value);
}

// The third field is the problem expected when a required value is missing; rows that cannot lack
// one leave it empty.
constexpr Option<Trace> kOptions[] = {
    {"--flag",
     Takes::kNothing,
     {},
     [](Trace& t, Value v) {
       Record(t, "flag", v);
       return GoOn();
     }},
    {"--value", Takes::kValue, "option --value needs one",
     [](Trace& t, Value v) {
       Record(t, "value", v);
       return GoOn();
     }},
    {"--maybe",
     Takes::kOptionalValue,
     {},
     [](Trace& t, Value v) {
       Record(t, "maybe", v);
       return GoOn();
     }},
    {"--stop",
     Takes::kNothing,
     {},
     [](Trace& t, Value v) {
       Record(t, "stop", v);
       return Stop();
     }},
    // Taken only once a positional argument has come.
    {"--late",
     Takes::kNothing,
     {},
     [](Trace& t, Value v) {
       // Leaves before Record, so the trace stays untouched and the parser must report the option
       // as unknown: "--late" alone fails, "a --late" passes.
       if (!t.sawPositional) return NotHere();
       Record(t, "late", v);
       return GoOn();
     }},
    {"--refuse", Takes::kValue, "option --refuse needs one",
     [](Trace& t, Value v) {
       // Recorded before the refusal, so the case sees both the value handed over and the
       // handler's own problem text.
       Record(t, "refuse", v);
       // The dereference relies on Takes::kValue: a missing value has to end the parse before this
       // handler runs.
       return Bad("refused " + Quoted(*v));
     }},
};

// A refused "bad" returns before the trace is touched, so it leaves no event and does not unlock
// --late.
Step TakePositional(Trace& trace, std::string_view argument) {
  if (argument == "bad") return Bad("bad positional");
  trace.sawPositional = true;
  Record(trace, "pos:" + std::string(argument), std::nullopt);
  return GoOn();
}

constexpr CommandSyntax<Trace> kStrict{.options = kOptions, .positional = TakePositional};
constexpr CommandSyntax<Trace> kLoose{.options = kOptions,
                                      .positional = TakePositional,
                                      .doubleDashEndsOptions = true,
                                      .negativeNumbersArePositional = true};

using Outcome = ParseResult::Outcome;

struct Case {
  std::vector<const char*> arguments;
  Outcome outcome;
  std::string problem;  // for kBad
  std::string events;
};

void Check(const CommandSyntax<Trace>& syntax, const Case& c, const std::string& label) {
  // Takes the place of the program name; no case expects it among the events, so the parser has to
  // start after it.
  std::vector<const char*> argv = {"program"};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  Trace trace;
  // The cast only fits the argv type. The cases point at string literals, so the parser must not
  // write through these pointers.
  const ParseResult result = ParseCommandLine(syntax, static_cast<int>(argv.size()),
                                              const_cast<char**>(argv.data()), trace);
  EXPECT_EQ(result.outcome, c.outcome) << label;
  // Compared for every outcome, so a case that completes or stops also demands an empty problem.
  EXPECT_EQ(result.problem, c.problem) << label;
  EXPECT_EQ(trace.events, c.events) << label;
}

// The brackets show where each argument ends: "--value" and "x" give "arguments: [--value] [x]".
std::string Label(const Case& c) {
  std::string label = "arguments:";
  for (const char* argument : c.arguments) label.append(" [").append(argument).append("]");
  return label;
}

TEST(ArgumentParserTest, ReadsOptionsValuesAndPositionalsInTheirOrder) {
  const Case cases[] = {
      {{}, Outcome::kComplete, "", ""},
      {{"--flag", "a", "--flag"}, Outcome::kComplete, "", "flag pos:a flag"},
      {{"--value", "x"}, Outcome::kComplete, "", "value=x"},
      {{"--value=x"}, Outcome::kComplete, "", "value=x"},
      {{"--value="}, Outcome::kComplete, "", "value="},
      {{"--value=a=b"}, Outcome::kComplete, "", "value=a=b"},
      // The word after an option that takes a value is its value, whatever
      // it looks like.
      {{"--value", "--flag"}, Outcome::kComplete, "", "value=--flag"},
      {{"--value", "-"}, Outcome::kComplete, "", "value=-"},
      {{"--value"}, Outcome::kBad, "option --value needs one", ""},
      {{"--flag", "--value"}, Outcome::kBad, "option --value needs one", "flag"},
      // An optional value comes only after "=".
      {{"--maybe"}, Outcome::kComplete, "", "maybe"},
      {{"--maybe=x"}, Outcome::kComplete, "", "maybe=x"},
      {{"--maybe="}, Outcome::kComplete, "", "maybe="},
      {{"--maybe", "x"}, Outcome::kComplete, "", "maybe pos:x"},
      // Stopping leaves the rest unread, even what is wrong.
      {{"--stop", "--unknown", "bad"}, Outcome::kStopped, "", "stop"},
      {{"--unknown", "--stop"}, Outcome::kBad, "unknown option \"--unknown\"", ""},
      // The first problem ends the reading.
      {{"a", "bad", "--stop"}, Outcome::kBad, "bad positional", "pos:a"},
      {{"--refuse", "x", "--flag"}, Outcome::kBad, "refused \"x\"", "refuse=x"},
      {{"--late"}, Outcome::kBad, "unknown option \"--late\"", ""},
      {{"a", "--late"}, Outcome::kComplete, "", "pos:a late"},
  };
  for (const Case& c : cases) {
    Check(kStrict, c, Label(c));
    Check(kLoose, c, Label(c) + " (loose)");
  }
}

// An option that takes nothing also refuses "=": "--flag=x" is reported under its whole spelling.
// "-5x" stays unknown even in the loose syntax, since a minus and a digit do not yet make a
// number.
TEST(ArgumentParserTest, AnOptionIsNamedWholeOrUnknown) {
  const Case cases[] = {
      {{"--fla"}, Outcome::kBad, "unknown option \"--fla\"", ""},
      {{"--flagx"}, Outcome::kBad, "unknown option \"--flagx\"", ""},
      {{"--flag=x"}, Outcome::kBad, "unknown option \"--flag=x\"", ""},
      {{"--valuex"}, Outcome::kBad, "unknown option \"--valuex\"", ""},
      {{"--maybex"}, Outcome::kBad, "unknown option \"--maybex\"", ""},
      {{"-f"}, Outcome::kBad, "unknown option \"-f\"", ""},
      {{"-"}, Outcome::kBad, "unknown option \"-\"", ""},
      {{"-5x"}, Outcome::kBad, "unknown option \"-5x\"", ""},
      {{"--FLAG"}, Outcome::kBad, "unknown option \"--FLAG\"", ""},
  };
  for (const Case& c : cases) {
    Check(kStrict, c, Label(c));
    Check(kLoose, c, Label(c) + " (loose)");
  }
}

TEST(ArgumentParserTest, DoubleDashAndNegativeNumbersAreTheCommandsChoice) {
  // Both halves carry their own copy of the arguments, so a change to one input has to be made
  // twice.
  struct Both {
    Case strict;
    Case loose;
  };
  // In the loose syntax the first "--" records nothing and all after it is positional, so "a --
  // --" gives "pos:a pos:--". The positional handler can still refuse what it gets there, as with
  // "bad".
  const Both cases[] = {
      {{{"--", "--flag", "-x"}, Outcome::kBad, "unknown option \"--\"", ""},
       {{"--", "--flag", "-x"}, Outcome::kComplete, "", "pos:--flag pos:-x"}},
      {{{"a", "--", "--"}, Outcome::kBad, "unknown option \"--\"", "pos:a"},
       {{"a", "--", "--"}, Outcome::kComplete, "", "pos:a pos:--"}},
      {{{"--"}, Outcome::kBad, "unknown option \"--\"", ""}, {{"--"}, Outcome::kComplete, "", ""}},
      {{{"--", "bad"}, Outcome::kBad, "unknown option \"--\"", ""},
       {{"--", "bad"}, Outcome::kBad, "bad positional", ""}},
      {{{"-5"}, Outcome::kBad, "unknown option \"-5\"", ""},
       {{"-5"}, Outcome::kComplete, "", "pos:-5"}},
      {{{"-0", "-123"}, Outcome::kBad, "unknown option \"-0\"", ""},
       {{"-0", "-123"}, Outcome::kComplete, "", "pos:-0 pos:-123"}},
  };
  for (const Both& c : cases) {
    Check(kStrict, c.strict, Label(c.strict));
    Check(kLoose, c.loose, Label(c.loose) + " (loose)");
  }
}

}  // namespace
}  // namespace bn

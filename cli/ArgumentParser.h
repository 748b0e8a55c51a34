#pragma once
// The shell commands' long options, read from one table per command: a row
// names an option, says whether it takes a value and what it does with it,
// so that adding an option is adding a row. One loop reads every command's
// arguments the same way:
//
//   --name            an option without a value (a flag)
//   --name VALUE      an option that takes a value; the next argument is the
//   --name=VALUE      value whatever it looks like, or it follows the "="
//   --name[=VALUE]    an option whose value is optional: only "=" gives one
//   --                (where the command says so) the end of the options
//   anything else     a positional argument, unless it starts with "-"
//
// An argument that starts with "-" and names no row is an unknown option.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cli/CommandText.h"

namespace bn {

enum class Takes {
  kNothing,        // --raw; "--raw=x" is an unknown option
  kValue,          // --width N or --width=N
  kOptionalValue,  // --color or --color=WHEN; a following argument is never its value
};

// What an option's or a positional argument's handler tells the loop.
struct Step {
  enum class Kind {
    kGoOn,     // read the next argument
    kStop,     // the request is whole (--help): the rest is not read
    kNotHere,  // the option does not apply at this point: an unknown option
    kBad,      // `problem` says what is wrong
  };
  Kind kind = Kind::kGoOn;
  std::string problem;
};

inline Step GoOn() {
  return {};
}
inline Step Stop() {
  return {Step::Kind::kStop, {}};
}
inline Step NotHere() {
  return {Step::Kind::kNotHere, {}};
}
inline Step Bad(std::string problem) {
  return {Step::Kind::kBad, std::move(problem)};
}

// `Target` is what the handlers fill in: the command's request and whatever
// it needs to remember while reading.
template <class Target>
struct Option {
  std::string_view name;  // with its dashes: "--width"
  Takes takes = Takes::kNothing;
  // The problem when a kValue option is last and has no value.
  std::string_view missingValue;
  // The value is empty (nullopt) only for kNothing, and for kOptionalValue
  // given without "=".
  Step (*apply)(Target& target, std::optional<std::string_view> value) = nullptr;
};

// Handlers every command shares, for a target whose `request` has an
// `action` and a `file`: --help and --version end the reading with their
// action, and --file names the reminder file.
template <auto action, class Target>
Step StopFor(Target& target, std::optional<std::string_view>) {
  target.request.action = action;
  return Stop();
}

template <class Target>
Step SetReminderFile(Target& target, std::optional<std::string_view> file) {
  target.request.file = std::string(*file);
  return GoOn();
}

template <class Target>
struct CommandSyntax {
  std::span<const Option<Target>> options;
  Step (*positional)(Target& target, std::string_view argument) = nullptr;
  // "--" ends the options: every argument after it is positional.
  bool doubleDashEndsOptions = false;
  // "-5" is a (bad) positional value where a number stands, not an option.
  bool negativeNumbersArePositional = false;
};

struct ParseResult {
  enum class Outcome { kComplete, kStopped, kBad };
  Outcome outcome = Outcome::kComplete;
  std::string problem;  // for kBad
};

// The row `argument` names, and the value given after its "=".
struct OptionMatch {
  std::size_t row = 0;
  std::optional<std::string_view> inlineValue;
};

inline bool IsNegativeNumber(std::string_view text) {
  return text.size() > 1 && text[0] == '-' &&
         text.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

template <class Target>
std::optional<OptionMatch> FindOption(std::span<const Option<Target>> options,
                                      std::string_view argument) {
  for (std::size_t row = 0; row < options.size(); ++row) {
    const Option<Target>& option = options[row];
    if (argument == option.name) return OptionMatch{row, std::nullopt};
    if (option.takes != Takes::kNothing && argument.size() > option.name.size() &&
        argument.starts_with(option.name) && argument[option.name.size()] == '=') {
      return OptionMatch{row, argument.substr(option.name.size() + 1)};
    }
  }
  return std::nullopt;
}

namespace argument_parser_detail {

inline ParseResult Ended(const Step& step, std::string_view argument) {
  using Outcome = ParseResult::Outcome;
  switch (step.kind) {
    case Step::Kind::kStop:
      return {Outcome::kStopped, {}};
    case Step::Kind::kNotHere:
      return {Outcome::kBad, "unknown option " + Quoted(argument)};
    case Step::Kind::kBad:
      return {Outcome::kBad, step.problem};
    case Step::Kind::kGoOn:
      break;
  }
  return {};
}

}  // namespace argument_parser_detail

// Reads `arguments` (argv without the program's name) into `target`, left to
// right; the first problem, or a handler that stops, ends the reading.
template <class Target>
ParseResult ParseCommandLine(const CommandSyntax<Target>& syntax,
                             std::span<const char* const> arguments, Target& target) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    Step step;
    if (optionsEnded) {
      step = syntax.positional(target, argument);
    } else if (syntax.doubleDashEndsOptions && argument == "--") {
      optionsEnded = true;
    } else if (const std::optional<OptionMatch> match = FindOption(syntax.options, argument)) {
      const Option<Target>& option = syntax.options[match->row];
      std::optional<std::string_view> value = match->inlineValue;
      if (option.takes == Takes::kValue && !value) {
        if (i + 1 == arguments.size())
          return {ParseResult::Outcome::kBad, std::string(option.missingValue)};
        value = arguments[++i];
      }
      step = option.apply(target, value);
    } else if (argument.starts_with("-") &&
               !(syntax.negativeNumbersArePositional && IsNegativeNumber(argument))) {
      step = NotHere();
    } else {
      step = syntax.positional(target, argument);
    }
    if (step.kind != Step::Kind::kGoOn) return argument_parser_detail::Ended(step, argument);
  }
  return {};
}

template <class Target>
ParseResult ParseCommandLine(const CommandSyntax<Target>& syntax, int argc, char** argv,
                             Target& target) {
  const char* const* first = argv;
  const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
  return ParseCommandLine(syntax, std::span(first, count).subspan(count > 0 ? 1 : 0), target);
}

}  // namespace bn

/*
 * Sends a notice to the desktop through the bus and falls back to one line on standard output when
 * that fails or only standard output was asked for. The command runner, if there is one, is
 * started after either route. The bus takes UTF-8, while the printed line and the command's text
 * use the locale's character set.
 */
#include "alarm/AlarmDelivery.h"

#include <unistd.h>

#include "cli/CommandText.h"

namespace bn {
namespace {

constexpr std::string_view kProgramPrefix = "bellnotes-alarm: ";
constexpr std::string_view kFallbackNote = "; alarms go to standard output\n";
constexpr std::string_view kHeadingSeparator = ": ";
constexpr std::string_view kBodyLineSeparator = "; ";
constexpr std::string_view kBell = "\a";
constexpr std::string_view kUtf8 = "UTF-8";

std::string Summary(const AlarmNotice& notice) {
  return std::string(kNoticeTitle) + ' ' + notice.heading;
}

}  // namespace

std::string NoticeLine(const AlarmNotice& notice, const Cp437Encoder& encoder) {
  std::string line = Summary(notice) + std::string(kHeadingSeparator);
  std::string_view body = notice.body;
  // Splitting before encoding keeps the newlines out of the encoder: a body of two lines "a" and
  // "b" ends up as "a; b".
  for (bool first = true;; first = false) {
    const std::size_t end = body.find('\n');
    if (!first) line += kBodyLineSeparator;
    line += encoder.Encode(body.substr(0, end));
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return line + '\n';
}

AlarmDelivery::AlarmDelivery(const DeliverySettings& settings, NotificationBus& bus,
                             CommandRunner* runner)
    : settings_(settings),
      bus_(bus),
      runner_(runner),
      utf8_(Cp437Encoder::ForCharset(kUtf8)),
      local_(Cp437Encoder::ForLocale()) {}

void AlarmDelivery::Deliver(const AlarmNotice& notice) {
  std::string problem;
  if (settings_.standardOutputOnly) {
    ToStandardOutput(notice);
  } else if (bus_.Notify(Summary(notice), utf8_.Encode(notice.body), problem)) {
    // A success forgets the problem, so the same failure is reported again if it returns.
    lastProblem_.clear();
  } else {
    // Only the message is held back for a repeated problem; the notice itself is still printed
    // below.
    if (problem != lastProblem_) {
      WriteOut(STDERR_FILENO, std::string(kProgramPrefix) + problem + std::string(kFallbackNote));
      lastProblem_ = problem;
    }
    ToStandardOutput(notice);
  }
  if (runner_ != nullptr) runner_->Start(notice.heading, local_.Encode(notice.body));
}

void AlarmDelivery::ToStandardOutput(const AlarmNotice& notice) {
  std::string line = NoticeLine(notice, local_);
  // The bell is added only for a terminal, so a pipe or a log gets plain text.
  if (isatty(STDOUT_FILENO)) line.insert(0, kBell);
  WriteOut(STDOUT_FILENO, line);
}

}  // namespace bn

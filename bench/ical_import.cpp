// bellnotes-ical as a user runs it on large calendars, against what
// bellnotes-due spends on one day of the file the import produced, in the
// same run:
//   import into an empty file       a calendar of 100,000 events of every
//                                   form (single days and times, spans,
//                                   endless and finite series, RDATE,
//                                   EXDATE, changed occurrences, several
//                                   zones), appended to an empty OUTFILE
//   import again                    the same calendar into the file it
//                                   produced: every line is already there
//   export of 1,000,000 reminders   to /dev/null
//   due one day                     bellnotes-due for one day of the result
// Each is the program itself in a child process; the figures are its wall
// time and its peak resident set (the kernel's count for the child).
// Goals: the import under 1 s at 100,000 events, and under 50 MB of peak
// memory for import and export whatever the number of events.
// With --scan, only the import's first two walks over the text (its checks
// and its layout) are timed, in this process, on the same calendar.
//
// With BENCH_KEEP set, the calendar and the files stay in the temporary
// folder for a closer look.
//
//   bench_ical_import [EVENTS [REMINDERS]]
//   bench_ical_import --scan [EVENTS]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/GeneratedOutfile.h"
#include "icalendar/CalendarText.h"

extern char** environ;

namespace bn {
namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds = 0;
  double peakMB = 0;
  int status = -1;
};

// The program with `args`, in `dir`, standard output to `out`.
Run Spawn(const std::vector<std::string>& args, const fs::path& dir, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> strings = args;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int raw = 0;
  rusage usage{};
  wait4(pid, &raw, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

std::string Date(int year, int month, int day) {
  return std::to_string(year) + Two(month) + Two(day);
}

// A calendar as Google, Outlook or Thunderbird write it: zones first, then
// the events with their UID, stamps and the empty properties they carry.
std::string MakeCalendar(std::size_t events) {
  std::mt19937 random(2026);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  static const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo"};
  static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR"};
  std::string text =
      "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\n"
      "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nX-WR-TIMEZONE:Europe/Berlin\r\n";
  for (std::size_t i = 0; i < events; ++i) {
    const int year = pick(2015, 2026), month = pick(1, 12), day = pick(1, 28);
    const std::string date = Date(year, month, day);
    const std::string time = "T" + Two(pick(7, 20)) + Two(pick(0, 3) * 15) + "00";
    const char* zone = kZones[pick(0, 9) < 8 ? 0 : pick(1, 2)];
    const std::string uid = std::to_string(i) + "abcdef0123456789@google.com";
    std::string start = ";TZID=" + std::string(zone) + ":" + date + time;
    std::string body;
    const int form = pick(0, 99);
    if (form < 55) {
      body = "DTEND;TZID=" + std::string(zone) + ":" + date + "T235900\r\n";
    } else if (form < 65) {
      start = ";VALUE=DATE:" + date;
      body = "DTEND;VALUE=DATE:" + Date(year, month, day + pick(1, 3)) + "\r\n";
    } else if (form < 72) {
      start = ";VALUE=DATE:" + date;
      body = "RRULE:FREQ=YEARLY\r\n";
    } else if (form < 80) {
      body = "RRULE:FREQ=WEEKLY;BYDAY=" + std::string(kDays[pick(0, 4)]) + "," + kDays[pick(0, 4)] +
             "\r\n";
    } else if (form < 85) {
      body = "RRULE:FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(day) + "\r\n";
    } else if (form < 90) {
      body = "RRULE:FREQ=DAILY;COUNT=" + std::to_string(pick(2, 10)) + "\r\nEXDATE;TZID=" + zone +
             ":" + Date(year, month, day + 1) + time + "\r\n";
    } else if (form < 92) {
      body = "RRULE:FREQ=WEEKLY;UNTIL=" + Date(year, month, 28) + "T000000Z\r\n";
    } else {
      body = "RDATE;TZID=" + std::string(zone) + ":" + Date(year, month, day + 2) + time + "\r\n";
    }
    text += "BEGIN:VEVENT\r\nDTSTART" + start + "\r\n" + body +
            "DTSTAMP:20261220T120000Z\r\nUID:" + uid +
            "\r\nCREATED:20200101T000000Z\r\n"
            "DESCRIPTION:\r\nLAST-MODIFIED:20200101T000000Z\r\nLOCATION:\r\nSEQUENCE:0\r\n"
            "STATUS:CONFIRMED\r\nSUMMARY:Event " +
            std::to_string(i) +
            " with the team\r\n"
            "TRANSP:OPAQUE\r\nEND:VEVENT\r\n";
    if (form >= 85 && form < 88) {
      // A changed occurrence of the finite daily series.
      text += "BEGIN:VEVENT\r\nDTSTART;TZID=" + std::string(zone) + ":" + Date(year, month, day) +
              "T" + Two(21) + "0000\r\nRECURRENCE-ID" + start + "\r\nUID:" + uid +
              "\r\nSEQUENCE:1\r\nSUMMARY:Event " + std::to_string(i) + " moved\r\nEND:VEVENT\r\n";
    }
  }
  return text + "END:VCALENDAR\r\n";
}

void Report(const char* what, const Run& run) {
  std::printf("%-34s %8.3f s %8.1f MB peak  (exit %d)\n", what, run.seconds, run.peakMB,
              run.status);
}

// The best of a few rounds of each walk, which is what the text costs
// without the noise of a busy machine.
int TimeScan(std::size_t events) {
  constexpr int kRounds = 5;
  const std::string calendar = MakeCalendar(events);
  const auto best = [](const auto& walk) {
    double seconds = 1e9;
    for (int round = 0; round < kRounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      walk();
      seconds = std::min(
          seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return seconds;
  };
  std::size_t components = 0;
  bool refused = false;
  const double check = best([&] { refused = !CheckCalendarText(calendar).empty(); });
  const double scan = best([&] {
    const CalendarLayout layout = ScanCalendar(calendar);
    refused = refused || !layout.error.empty();
    components = layout.components.size();
  });
  std::printf("calendar: %zu events, %.1f MB, %zu components%s\n", events,
              static_cast<double>(calendar.size()) / 1e6, components, refused ? ", refused!" : "");
  std::printf("%-34s %8.3f s\n%-34s %8.3f s\n", "check of the text", check, "layout of the text",
              scan);
  return refused ? 1 : 0;
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  using namespace bn;
  if (argc > 1 && std::string(argv[1]) == "--scan") {
    return TimeScan(argc > 2 ? std::stoul(argv[2]) : 100000);
  }
  const std::size_t events = argc > 1 ? std::stoul(argv[1]) : 100000;
  const std::size_t reminders = argc > 2 ? std::stoul(argv[2]) : 1000000;
  const fs::path dir =
      fs::temp_directory_path() / ("bellnotes-ical-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path calendar = dir / "calendar.ics";
  // Made in a child of its own: a child spawned later starts from the
  // parent's resident pages, which would count in its peak.
  const pid_t maker = fork();
  if (maker == 0) {
    std::ofstream(calendar, std::ios::binary) << MakeCalendar(events);
    std::ofstream(dir / "OUTFILE", std::ios::binary);  // empty
    std::ofstream(dir / "big", std::ios::binary) << GenerateOutfile(reminders, 1993);
    _exit(0);
  }
  int made = 0;
  waitpid(maker, &made, 0);

  const std::string ical = BELLNOTES_ICAL_PATH, due = BELLNOTES_DUE_PATH;
  const fs::path null = "/dev/null";
  std::printf("calendar: %zu events, %.1f MB\n", events,
              static_cast<double>(fs::file_size(calendar)) / 1e6);
  const Run first = Spawn({ical, "import", calendar.string()}, dir, null);
  const double lines = static_cast<double>(fs::file_size(dir / "OUTFILE"));
  Report("import into an empty file", first);
  Report("due one day of the result", Spawn({due, "06/15/2020"}, dir, null));
  const Run again = Spawn({ical, "import", calendar.string()}, dir, null);
  Report("import again (all already there)", again);
  if (static_cast<double>(fs::file_size(dir / "OUTFILE")) != lines) std::puts("the file grew!");
  std::printf("reminder file: %zu reminders, %.1f MB\n", reminders,
              static_cast<double>(fs::file_size(dir / "big")) / 1e6);
  Report("export of the reminders", Spawn({ical, "export", "--file", "big"}, dir, null));
  Report("due one day of them", Spawn({due, "--file", "big", "06/15/2020"}, dir, null));
  if (std::getenv("BENCH_KEEP") != nullptr) {
    std::printf("kept in %s\n", dir.c_str());
  } else {
    fs::remove_all(dir);
  }
  return 0;
}

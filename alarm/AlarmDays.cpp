/*
 * Runs the due scan over consecutive days, gathers what it reports into one record per day, and
 * turns those records into alarms. The file is read for the same first day and count that the scan
 * then runs over.
 */
#include "alarm/AlarmDays.h"

#include "due/DueScanOutput.h"

namespace bn {
namespace {

class DayCollector final : public DueScanOutput {
 public:
  explicit DayCollector(std::vector<DayReminders>& days) : days_(days) {}
  void BeginDay(const ReportDay& day) override { days_.push_back({day.julian, {}}); }
  void Due(const DueEntry& entry) override {
    // Goes to the day begun last, so BeginDay must have run first: back() needs a non-empty
    // vector.
    days_.back().reminders.push_back({entry.entryClass, entry.timeOfDay, entry.text});
  }

 private:
  std::vector<DayReminders>& days_;
};

}  // namespace

std::vector<DayReminders> DueDays(const DuePeriodScan& scan, JulianDay first, std::int32_t count) {
  std::vector<DayReminders> days;
  DayCollector collector(days);
  scan.Run(JulianToDateText(first, kForm1), count, collector);
  return days;
}

std::optional<std::vector<Alarm>> TryScheduleFile(const std::filesystem::path& file,
                                                  JulianDay first, std::int32_t count,
                                                  const AlarmOptions& options,
                                                  const TimeZoneRules& zone, FileError& error) {
  const std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(file, JulianToDateText(first, kForm1), count, error);
  if (!scan) return std::nullopt;
  // Scheduling must finish here, while the scan that the reminders point into still exists; each
  // alarm's text is built as its own string.
  return ScheduleAlarms(DueDays(*scan, first, count), options, zone);
}

}  // namespace bn

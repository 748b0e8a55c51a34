#include "alarm/AlarmDays.h"

#include "due/DueScanOutput.h"

namespace bn {
namespace {

class DayCollector final : public DueScanOutput {
 public:
  explicit DayCollector(std::vector<DayReminders>& days) : days_(days) {}
  void BeginDay(const ReportDay& day) override { days_.push_back({day.julian, {}}); }
  void Due(const DueEntry& entry) override {
    days_.back().reminders.push_back(
        {std::string(entry.entryClass), std::string(entry.timeOfDay), std::string(entry.text)});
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

std::optional<std::vector<DayReminders>> TryReadDueDays(const std::filesystem::path& file,
                                                        JulianDay first, std::int32_t count,
                                                        FileError& error) {
  const std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(file, JulianToDateText(first, kForm1), count, error);
  if (!scan) return std::nullopt;
  return DueDays(*scan, first, count);
}

}  // namespace bn

#pragma once
// Shared by the report tests: building lines, running the engine, and the
// plain day scan that the engine must agree with.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BufferedWriter.h"
#include "due/DueMatching.h"
#include "due/DuePeriodScan.h"
#include "due/DueScanOutput.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

namespace bn::duetest {

// One line in its columns: key padded to 19, time to 4.
inline std::string Line(std::string_view flag, std::string_view entryClass, std::string_view key,
                        std::string_view time, std::string_view text) {
  std::string line;
  line.append(flag).append(entryClass).append(key);
  line.append(kDateKeyWidth - key.size(), ' ');
  line.append(time).append(kTimeWidth - time.size(), ' ');
  line.append(text);
  return line;
}

// What `write` puts through a BufferedWriter of `bufferSize` bytes, read
// back from the file it wrote to.
inline std::string WrittenThrough(const std::function<void(BufferedWriter&)>& write,
                                  std::size_t bufferSize = BufferedWriter::kDefaultCapacity) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  {
    BufferedWriter out(fileno(file), bufferSize);
    write(out);
    EXPECT_TRUE(out.Flush());
  }
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

// The day scan as the report has always run it: every day, every line from
// the first to the last, a notice before each, the fixed-column read, IsDueOn.
inline void ReferenceScan(std::string_view fileBytes, std::string_view startDateText, int dayCount,
                          DueScanOutput& output) {
  const std::vector<std::string_view> lines = SplitLines(fileBytes);
  for (int offset = 0; offset < dayCount; ++offset) {
    const ReportDay day = MakeReportDay(startDateText, offset);
    output.BeginDay(day);
    bool anyDue = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      output.BeforeLines(i, 1);
      const ReminderEntry entry = ParseReminderLine(lines[i]);
      if (IsDueOn(entry.entryClass, entry.dateKey, day)) {
        output.Due({entry.entryClass, entry.timeOfDay, entry.text, i});
        anyDue = true;
      }
    }
    output.EndDay(day, anyDue);
  }
}

// Writes down everything an output is told, with runs of notices joined, so
// that a line-by-line scan and one that tells its notices in runs read alike.
class RecordingOutput final : public DueScanOutput {
 public:
  void BeginDay(const ReportDay& day) override {
    CloseRun();
    log_ += "day " + day.compactDate + " " + std::to_string(day.julian) + " " +
            std::to_string(day.weekday) + "\n";
  }
  void BeforeLines(std::size_t firstLine, std::size_t count) override {
    if (count == 0) {
      log_ += "empty notice run\n";
      return;
    }
    if (runOpen_ && firstLine == runEnd_) {
      runEnd_ += count;
      return;
    }
    CloseRun();
    runOpen_ = true;
    runStart_ = firstLine;
    runEnd_ = firstLine + count;
  }
  void Due(const DueEntry& entry) override {
    CloseRun();
    log_ += "due " + std::to_string(entry.linePosition) + " [" + std::string(entry.entryClass) +
            "][" + std::string(entry.timeOfDay) + "][" + std::string(entry.text) + "]\n";
  }
  void EndDay(const ReportDay& day, bool anyDue) override {
    CloseRun();
    log_ += "end " + day.compactDate + (anyDue ? " due\n" : " none\n");
  }
  const std::string& log() {
    CloseRun();
    return log_;
  }

 private:
  void CloseRun() {
    if (!runOpen_) return;
    log_ += "lines " + std::to_string(runStart_) + ".." + std::to_string(runEnd_) + "\n";
    runOpen_ = false;
  }

  std::string log_;
  bool runOpen_ = false;
  std::size_t runStart_ = 0, runEnd_ = 0;
};

// Keeps only the due entries, per day.
class DueTexts final : public DueScanOutput {
 public:
  void BeginDay(const ReportDay&) override { days.emplace_back(); }
  void Due(const DueEntry& entry) override { days.back().emplace_back(entry.text); }
  std::vector<std::vector<std::string>> days;
};

}  // namespace bn::duetest

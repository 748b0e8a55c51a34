#pragma once
// OUTFILE read whole for a list screen: its bytes, and its lines (whole, not
// cut to 90 columns, line ends dropped) as views into them. A file that
// cannot be read ends the program with the runtime error.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

class ReminderLines {
 public:
  explicit ReminderLines(const std::filesystem::path& file);
  // The views point into this object's own bytes.
  ReminderLines(const ReminderLines&) = delete;
  ReminderLines& operator=(const ReminderLines&) = delete;

  const std::vector<std::string_view>& Lines() const { return lines_; }

 private:
  std::string bytes_;
  std::vector<std::string_view> lines_;
};

}  // namespace bn

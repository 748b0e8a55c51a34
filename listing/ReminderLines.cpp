#include "listing/ReminderLines.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/os/Fatal.h"
#include "platform/os/Files.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

// What a list screen holds for each line beside its bytes: its view here,
// and the row or index that shows it (measured for View: about 110 bytes).
constexpr std::size_t kBytesHeldPerLine = 128;

[[noreturn]] void Fail(const std::filesystem::path& file, int code) {
  FatalIoError(code, "reading " + file.filename().string());
}

}  // namespace

ReminderLines::ReminderLines(const std::filesystem::path& file) {
  // The read makes room for the whole file at once, once it knows the file
  // is one it can hold.
  FileError error;
  if (!TryReadFileBytes(file, bytes_, error)) Fail(file, error.code);
  // A file of many short lines costs its lines far more than its bytes: it
  // is too large as one of too many bytes is.
  const bool lastLineUnended = !bytes_.empty() && bytes_.back() != '\n';
  const auto lines =
      static_cast<std::uintmax_t>(std::count(bytes_.begin(), bytes_.end(), '\n')) + lastLineUnended;
  if (!FitsInMemory(bytes_.size(), lines, kBytesHeldPerLine)) {
    Fail(file, DosErrorCode(EFBIG, false));
  }
  lines_ = SplitLines(bytes_);
}

}  // namespace bn

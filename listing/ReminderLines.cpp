#include "listing/ReminderLines.h"

#include <system_error>

#include "platform/os/Fatal.h"
#include "store/ReminderFile.h"

namespace bn {

ReminderLines::ReminderLines(const std::filesystem::path& file) {
  // Room for the whole file at once spares a large file the copies and page
  // faults of a growing buffer; the read keeps the capacity. A size that
  // cannot be told is no error here: the read will say what is wrong.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec) bytes_.reserve(static_cast<std::size_t>(size) + 1);
  FileError error;
  if (!TryReadFileBytes(file, bytes_, error)) {
    FatalIoError(error.code, "reading " + file.filename().string());
  }
  lines_ = SplitLines(bytes_);
}

}  // namespace bn

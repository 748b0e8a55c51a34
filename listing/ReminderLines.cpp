#include "listing/ReminderLines.h"

#include "platform/os/Fatal.h"
#include "store/ReminderFile.h"

namespace bn {

ReminderLines::ReminderLines(const std::filesystem::path& file) {
  // The read makes room for the whole file at once, once it knows the file
  // is one it can hold.
  FileError error;
  if (!TryReadFileBytes(file, bytes_, error)) {
    FatalIoError(error.code, "reading " + file.filename().string());
  }
  lines_ = SplitLines(bytes_);
}

}  // namespace bn

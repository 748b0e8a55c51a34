#include "app/HelpFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "platform/os/RetryingFileOps.h"
#include "platform/ui/Context.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/MessageBox.h"

namespace bn {
namespace {

constexpr Rect kArea{2, 3, 75, 20};
constexpr Rect kLimits{1, 1, 80, 23};
constexpr std::size_t kMaxLineLength = 255;
// What a row costs beside its bytes: the string and its share of the rows'
// room (measured: about 52 bytes for an empty line).
constexpr std::size_t kBytesHeldPerRow = 64;

// Splits a stream of bytes into rows at LF, dropping one CR before the LF and
// cutting each row to `maxLength`, without ever holding more of a long line
// than it keeps.
class LineCutter {
 public:
  LineCutter(std::vector<std::string>& rows, std::size_t maxLength)
      : rows_(rows), maxLength_(maxLength) {}

  void Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c == '\n') {
        Finish();
        continue;
      }
      if (line_.size() <= maxLength_) line_.push_back(c);
      ++length_;
      lastWasCr_ = c == '\r';
    }
  }
  // A last line without a line end still counts.
  void End() {
    if (length_ > 0) Finish();
  }

 private:
  void Finish() {
    if (lastWasCr_ && length_ <= maxLength_ + 1) line_.pop_back();
    if (line_.size() > maxLength_) line_.resize(maxLength_);
    rows_.push_back(std::move(line_));
    line_.clear();
    length_ = 0;
    lastWasCr_ = false;
  }

  std::vector<std::string>& rows_;
  std::size_t maxLength_;
  std::string line_;
  std::size_t length_ = 0;  // of the whole line, also the part not kept
  bool lastWasCr_ = false;
};

constexpr const char* kUnreadableTitle = " Help ";
constexpr const char* kUnreadableLine = " The help file MANUAL.HLP cannot be read: ";

void ShowUnreadable(Context& context, const std::string& reason) {
  MessageBox box(context.console, kUnreadableTitle);
  box.AddLine(kUnreadableLine);
  box.AddLine(" " + reason + " ");
  box.Show();
}

// The current directory's manual comes first, as it always has: a user's own
// copy wins over the installed one.
std::filesystem::path FindHelpFile(const Context& context) {
  std::filesystem::path file = context.File(kHelpFileName);
  if (FileExists(file)) return file;
  if (context.dataDirectory.empty()) return {};
  file = context.dataDirectory / kHelpFileName;
  return FileExists(file) ? file : std::filesystem::path();
}

}  // namespace

bool ReadHelpLines(const std::filesystem::path& file, std::size_t maxLineLength,
                   std::vector<std::string>& rows, std::string& error) {
  rows.clear();
  // A FIFO would block here for good and a device never end: only a regular
  // file is read.
  FileError refused;
  RetryingFileOps ops(SystemFileOps());
  const int fd = OpenRegularFile(ops, file, O_RDONLY, false, refused);
  if (fd < 0) {
    error = refused.reason;
    return false;
  }
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  LineCutter cutter(rows, maxLineLength);
  char buffer[64 * 1024];
  bool readFailed = false;
  try {
    // A file larger than memory can hold is shown as far as it fits; so is
    // one of more lines than it can hold, which cost far more than their
    // bytes.
    std::uintmax_t read = 0;
    std::size_t got;
    while (FitsInMemory(read, rows.size(), kBytesHeldPerRow) &&
           (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
      cutter.Feed(buffer, got);
      read += got;
    }
    if (rows.size() > kMostLinesHeld) rows.resize(kMostLinesHeld);
    readFailed = std::ferror(stream) != 0;
    if (!readFailed) cutter.End();
  } catch (const std::bad_alloc&) {
    // Out of memory for a further line: the lines read so far stay.
  }
  const int readErrno = errno;
  std::fclose(stream);
  if (readFailed) {
    error = std::strerror(readErrno);
    rows.clear();
    return false;
  }
  return true;
}

void ShowHelpFile(Context& context) {
  const std::filesystem::path file = FindHelpFile(context);
  if (file.empty()) return;
  if (context.helpNesting >= kMaxHelpNesting) return;

  ListWindowOptions options;
  options.title = kHelpFileName;
  options.area = kArea;
  options.limits = kLimits;
  options.frame = LineStyle::kSingle;
  std::vector<std::string> rows;
  std::string error;
  if (!ReadHelpLines(file, kMaxLineLength, rows, error)) {
    ShowUnreadable(context, error);
    return;
  }
  ListWindow window(context.console, options);
  window.SetRows(rows);
  ++context.helpNesting;
  window.Run();
  --context.helpNesting;
}

}  // namespace bn

#include "calendar/GraphicOutput.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fcntl.h>
#include <langinfo.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/BufferedWriter.h"
#include "platform/os/FatalSignals.h"
#include "platform/os/FileOps.h"
#include "platform/os/SideFile.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotWrite = 1;
// Sharp on a screen and on most printers, at a few hundred kilobytes a page.
constexpr double kPngDotsPerInch = 150;
constexpr double kPointsPerInch = 72;
constexpr std::size_t kFileBuffer = 256 * 1024;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr const char* kCreator = "bellnotes-due (BELLNOTES) 3.0";

void SayCannotWrite(std::string_view name, std::string_view reason) {
  BufferedWriter err(STDERR_FILENO);
  err.Write("bellnotes-due: cannot write ");
  err.Write(name);
  err.Write(": ");
  err.Write(reason);
  err.Put('\n');
  err.Flush();
}

// The month `count` months after `month` of `year`.
void AddMonths(int& month, int& year, int count) {
  const int index = year * 12 + month - 1 + count;
  year = index / 12;
  month = index % 12 + 1;
}

std::string MonthTitle(int month, int year) {
  return std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
}

// One file of pages: a regular file is written beside its name and takes the
// name once whole; standard output, a pipe or a device named as the file is
// written as it goes, having no place beside it.
class PageFile {
 public:
  explicit PageFile(std::string name) : name_(std::move(name)) {}
  ~PageFile() { Abandon(); }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // False, with the reason kept, when the file cannot be started.
  bool Open() {
    if (name_ == kStandardOutputName) return Start(STDOUT_FILENO, false);
    std::error_code ec;
    fs::path target = name_;
    // A link is followed, so that the file it leads to is replaced, not the link.
    if (fs::is_symlink(target, ec)) {
      const fs::path resolved = fs::weakly_canonical(target, ec);
      if (!ec) target = resolved;
    }
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      if (S_ISDIR(status.st_mode)) return Fail(EISDIR);
      const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
      return fd < 0 ? Fail(errno) : Start(fd, true);
    }
    target_ = target;
    if (!side_.Create(target_, kNewFileMode)) return Fail(errno);
    return Start(side_.Fd(), false);
  }

  // For cairo's stream surfaces and its PNG writer.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<PageFile*>(closure);
    file->out_->Write({reinterpret_cast<const char*>(data), length});
    return file->out_->error() == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  // Everything out, on the disk, and under the file's name; false, with the
  // reason kept and nothing left beside the name, when any of it fails.
  bool Commit() {
    bool ok = out_->Flush() || Fail(out_->error());
    if (!side_.Path().empty()) {
      FileOps& ops = SystemFileOps();
      ok = ok && (ops.Fsync(side_.Fd()) == 0 || Fail(errno));
      ok = ok && (side_.Close() == 0 || Fail(errno));
      ok = ok && (ops.Rename(side_.Path().c_str(), target_.c_str()) == 0 || Fail(errno));
      if (!ok) {
        side_.Discard();
        return false;
      }
      side_.Forget();
      // The new name lasts once the folder is on the disk too.
      return SyncDirectory(ops, target_) || Fail(errno);
    }
    CloseOwned();
    return ok;
  }

  // Drops what was written beside the name.
  void Abandon() {
    side_.Discard();
    CloseOwned();
  }

  const std::string& name() const { return name_; }
  // The errno of the first failure, 0 while none.
  int error() const { return error_; }

 private:
  bool Start(int fd, bool owned) {
    fd_ = fd;
    owned_ = owned;
    out_ = std::make_unique<BufferedWriter>(fd_, kFileBuffer);
    return true;
  }
  bool Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
  }
  void CloseOwned() {
    if (owned_ && fd_ >= 0) close(fd_);
    fd_ = -1;
    owned_ = false;
  }

  std::string name_;
  fs::path target_;
  SideFile side_{SystemFileOps()};
  int fd_ = -1;
  bool owned_ = false;  // a pipe or device opened by name, closed when done
  std::unique_ptr<BufferedWriter> out_;
  int error_ = 0;
};

// Finishes a surface drawn into `file` and puts the file in place; says why
// when either fails.
bool Finish(cairo_surface_t* surface, PageFile& file) {
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS && file.Commit()) return true;
  const int error = file.error();
  file.Abandon();
  SayCannotWrite(file.name(), error != 0 ? std::strerror(error) : cairo_status_to_string(status));
  return false;
}

// The months' entries one at a time, as their pages are drawn.
class MonthPages {
 public:
  MonthPages(const GraphicCalendarRun& run, PageSize page)
      : run_(run),
        calendar_(run.scan->SlotCount()),
        boxes_(*run.scan, GraphicCalendar::MostShown(page)) {}

  void Draw(cairo_t* cr, PageSize page, int index) {
    int month = run_.month, year = run_.year;
    AddMonths(month, year, index);
    days_ = boxes_.Month(month, year);
    calendar_.DrawMonth(cr, page, {month, year, run_.mondayFirst, run_.today, &days_});
  }

 private:
  const GraphicCalendarRun& run_;
  GraphicCalendar calendar_;
  DayBoxReader boxes_;
  std::vector<DayBox> days_;
};

int WritePdf(const GraphicCalendarRun& run, PageSize page, const std::string& name) {
  PageFile file(name);
  if (!file.Open()) {
    SayCannotWrite(name, std::strerror(file.error()));
    return kCannotWrite;
  }
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(PageFile::Write, &file, page.width, page.height);
  int lastMonth = run.month, lastYear = run.year;
  AddMonths(lastMonth, lastYear, run.months - 1);
  const std::string title =
      run.months == 1 ? MonthTitle(run.month, run.year)
                      : MonthTitle(run.month, run.year) + " to " + MonthTitle(lastMonth, lastYear);
  const std::string subject = "Reminders of " + run.reminderFile + ", a month a page";
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, subject.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kCreator);
  cairo_t* cr = cairo_create(surface);
  MonthPages pages(run, page);
  for (int i = 0; i < run.months; ++i) {
    pages.Draw(cr, page, i);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  return Finish(surface, file) ? 0 : kCannotWrite;
}

bool WriteImage(GraphicFormat format, MonthPages& pages, PageSize page, int index,
                const std::string& name) {
  PageFile file(name);
  if (!file.Open()) {
    SayCannotWrite(name, std::strerror(file.error()));
    return false;
  }
  if (format == GraphicFormat::kSvg) {
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(PageFile::Write, &file, page.width, page.height);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
    cairo_t* cr = cairo_create(surface);
    pages.Draw(cr, page, index);
    cairo_destroy(cr);
    return Finish(surface, file);
  }
  const double scale = kPngDotsPerInch / kPointsPerInch;
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(page.width * scale)),
      static_cast<int>(std::ceil(page.height * scale)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  pages.Draw(cr, page, index);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_write_to_png_stream(surface, PageFile::Write, &file);
  }
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS && file.Commit()) return true;
  const int error = file.error();
  file.Abandon();
  SayCannotWrite(name, error != 0 ? std::strerror(error) : cairo_status_to_string(status));
  return false;
}

}  // namespace

// Under the leak checker: fontconfig drops a few hundred bytes of its parsed
// configuration on the floor when it first loads it, which is no fault of
// ours and the same in every run.
#if defined(__SANITIZE_ADDRESS__)
#define BELLNOTES_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BELLNOTES_LEAK_CHECKED 1
#endif
#endif
#ifdef BELLNOTES_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// Quietly: a program's output is no place for the list of what was let pass.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

void ReleaseGraphicFonts() {
  // The font map Pango keeps for the program and the fonts it holds.
  pango_cairo_font_map_set_default(nullptr);
}

bool FitsStandardOutput(GraphicFormat format, int months) {
  return format == GraphicFormat::kPdf || months == 1;
}

Paper LocalePaper() {
  // glibc gives these two as numbers in place of the text.
  const auto height =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  const auto width =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  return PaperOfSheet(height, width);
}

std::string MonthFileName(std::string_view file, int month, int year) {
  const std::size_t slash = file.rfind('/');
  const std::size_t nameAt = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = file.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot <= nameAt) dot = file.size();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "-%04d-%02d", year, month);
  return std::string(file.substr(0, dot)) + stamp + std::string(file.substr(dot));
}

int WriteGraphicCalendar(const GraphicCalendarRun& run, const GraphicTarget& target) {
  // A signal that ends the program takes the file being written with it.
  InstallFatalSignalHandlers();
  const PageSize page = LandscapePage(target.paper.value_or(LocalePaper()));
  if (target.format == GraphicFormat::kPdf) return WritePdf(run, page, target.file);
  MonthPages pages(run, page);
  for (int i = 0; i < run.months; ++i) {
    int month = run.month, year = run.year;
    AddMonths(month, year, i);
    const std::string name =
        run.months == 1 ? target.file : MonthFileName(target.file, month, year);
    if (!WriteImage(target.format, pages, page, i, name)) return kCannotWrite;
  }
  return 0;
}

}  // namespace bn

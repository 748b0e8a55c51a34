#pragma once
// The one way a failed file or printer operation ends the program: restore the
// terminal, remove a temporary file still in flight, report "Runtime error N
// at PLACE." on standard error, exit with N. The ending signals are held back
// from the start, so that neither the message nor the status is lost.

#include <string_view>

namespace bn {

// DOS-style I/O error codes.
namespace ioerr {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
}  // namespace ioerr

// Maps an errno value to the DOS-style code; `writing` picks 101 over 100 for
// errors that have no closer match.
int DosErrorCode(int errnoValue, bool writing);

// Called before the message is printed; the terminal backend installs its
// restore here. Only one cleanup is kept.
using FatalCleanup = void (*)();
void SetFatalCleanup(FatalCleanup cleanup);

[[noreturn]] void FatalIoError(int code, std::string_view place);
// The same, with what a failed helper program (a print command) wrote shown
// on standard error first, once the terminal is restored.
[[noreturn]] void FatalIoErrorWithOutput(int code, std::string_view place, std::string_view output);
// Convenience: FatalIoError(DosErrorCode(errnoValue, writing), place).
[[noreturn]] void FatalErrno(int errnoValue, bool writing, std::string_view place);

}  // namespace bn

#pragma once
// A shell command at the limits the system sets it: a file-size limit that
// its output meets, and memory that runs out while it reads a large file.
// Either ends the command with its file-error message and status, never
// with a signal or an abort.

#include <new>
#include <stdexcept>
#include <string_view>

namespace bn {

// Output that meets the file-size limit (ulimit -f) then fails with EFBIG
// and is reported as a failed write, instead of SIGXFSZ ending the program
// without a word (status 153).
void IgnoreFileSizeSignal();

// "PROGRAM: cannot read FILE: File too large" on standard error, what a file
// too large for memory is told; written without allocating, since memory
// may still be short.
void SayTooLargeForMemory(std::string_view program, std::string_view file);

// What `run` returns; when memory runs out on the way (or a container would
// outgrow what it can hold), the message above for `file`, and `status`.
// What `run` held is given back before the message is written.
template <class Run>
int RunWithinMemory(std::string_view program, std::string_view file, int status, Run&& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  SayTooLargeForMemory(program, file);
  return status;
}

}  // namespace bn

/*
 * Locates libfaketime, builds the shell prefix that preloads it, and clears objects left by dead
 * processes. Cleanup is a chain: a file name is parsed to a pid, the pid is looked up under /proc,
 * and files whose process is gone are deleted. The functions share no mutable state.
 */
#include "tests/e2e/Faketime.h"

#include <system_error>

#include "tests/e2e/TmuxHarness.h"

namespace bn::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kObjectPrefixes[] = {"faketime_shm_", "sem.faketime_sem_"};

bool ProcessExists(pid_t pid) {
  std::error_code ignored;
  return fs::exists(fs::path("/proc") / std::to_string(pid), ignored);
}

}  // namespace

std::optional<fs::path> FaketimeLibrary() {
  // Debian and Ubuntu put it under the multiarch folder; others in lib64,
  // lib, or the local tree when built from source.
  std::vector<fs::path> candidates;
  // With an error code, a missing /usr/lib gives an empty range, so the fixed paths below are
  // still tried.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
    candidates.push_back(entry.path() / "faketime" / "libfaketime.so.1");
  }
  for (const char* dir : {"/usr/lib64/faketime", "/usr/lib/faketime", "/usr/local/lib/faketime"}) {
    candidates.push_back(fs::path(dir) / "libfaketime.so.1");
  }
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<pid_t> FaketimeObjectPid(std::string_view name) {
  for (std::string_view prefix : kObjectPrefixes) {
    // substr clamps its length, so a name shorter than the prefix simply fails to match.
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    // Nine digits reach at most 999999999, which fits a 32-bit pid_t, so the sum below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    pid_t pid = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      pid = pid * 10 + (c - '0');
    }
    return pid;
  }
  return std::nullopt;
}

std::vector<fs::path> FaketimeLeftovers(const fs::path& dir) {
  std::vector<fs::path> leftovers;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::optional<pid_t> pid = FaketimeObjectPid(entry.path().filename().string());
    if (pid.has_value() && !ProcessExists(*pid)) leftovers.push_back(entry.path());
  }
  return leftovers;
}

int RemoveFaketimeLeftovers(const fs::path& dir) {
  int removed = 0;
  for (const fs::path& path : FaketimeLeftovers(dir)) {
    std::error_code error;
    // Counts only files this call deleted; one already gone or not removable adds 0.
    removed += fs::remove(path, error) ? 1 : 0;
  }
  return removed;
}

std::string FaketimePrefix(const fs::path& library, std::string_view when) {
  // The date contains a space, so it must be quoted to stay one word.
  return "env LD_PRELOAD=" + TmuxHarness::ShellQuote(library.string()) +
         " FAKETIME=" + TmuxHarness::ShellQuote("@" + std::string(when)) + " ";
}

}  // namespace bn::testing

#pragma once
// A character type of one byte per character whose case rules are not
// ASCII's: Turkish in ISO 8859-9, where the upper case of i is the byte 0xDD
// and 0xDD counts as a letter. It is built from the system's locale sources
// into a directory of its own and is the character type while the object
// lives. Where the sources are missing, Available() is false.

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bn::testing {

class TurkishLocale {
 public:
  TurkishLocale()
      : dir_(std::filesystem::temp_directory_path() / ("locale-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string build =
        "localedef -i tr_TR -f ISO-8859-9 '" + (dir_ / kName).string() + "' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) return;
    ::setenv("LOCPATH", dir_.c_str(), 1);
    // Asked at run time: the compiler would fold toupper of a constant.
    volatile int small = 'i';
    available_ = std::setlocale(LC_CTYPE, kName) != nullptr && std::toupper(small) == 0xDD;
  }
  ~TurkishLocale() {
    std::setlocale(LC_CTYPE, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir_);
  }
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  bool Available() const { return available_; }

 private:
  static constexpr const char* kName = "tr_TR.ISO-8859-9";
  std::filesystem::path dir_;
  bool available_ = false;
};

}  // namespace bn::testing

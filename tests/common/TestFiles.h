#pragma once
// Whole-file reads and writes for tests that compare files byte for byte.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bn::testing {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace bn::testing

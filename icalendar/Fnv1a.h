#pragma once
// FNV-1a over bytes: the same everywhere and from one run to the next, so
// that an exported UID stays what it was and the import can key by hash.

#include <cstdint>
#include <string_view>

namespace bn {

inline std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace bn

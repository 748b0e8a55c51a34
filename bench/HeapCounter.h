#pragma once
// Heap accounting for the peak-memory figures of a benchmark program: the
// global allocation functions are replaced, and between Start and Stop every
// allocation and release is counted. Include this in one file per program.
// Counting costs time of its own, so it is on only where a figure is wanted.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_counter {

inline std::atomic<bool> gCounting{false};
inline std::atomic<long long> gHeld{0};
inline std::atomic<long long> gPeak{0};

inline void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (!gCounting.load(std::memory_order_relaxed)) return p;
  const long long held = gHeld += static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeak.load();
  while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
  }
  return p;
}

inline void Release(void* p) {
  if (p == nullptr) return;
  if (gCounting.load(std::memory_order_relaxed)) {
    gHeld -= static_cast<long long>(malloc_usable_size(p));
  }
  std::free(p);
}

// Counting on, from nothing held.
inline void Start() {
  gHeld = 0;
  gPeak = 0;
  gCounting = true;
}

// Counting off; the most bytes held at once since Start.
inline std::size_t Stop() {
  gCounting = false;
  return static_cast<std::size_t>(gPeak.load());
}

}  // namespace heap_counter

void* operator new(std::size_t size) { return heap_counter::Allocate(size); }
void* operator new[](std::size_t size) { return heap_counter::Allocate(size); }
void operator delete(void* p) noexcept { heap_counter::Release(p); }
void operator delete[](void* p) noexcept { heap_counter::Release(p); }
void operator delete(void* p, std::size_t) noexcept { heap_counter::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { heap_counter::Release(p); }

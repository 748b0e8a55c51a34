#!/usr/bin/env bash
# Builds everything and runs every test twice: a normal build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz
# targets with Clang and runs each for a few seconds from its seeds
# (scripts/fuzz.sh runs them for longer). BELLNOTES_JOBS caps the parallel
# jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
jobs=${BELLNOTES_JOBS:-$(nproc)}
for variant in release asan; do
  dir="$root/build-$variant"
  flags=(-DCMAKE_BUILD_TYPE=Release)
  [ $variant = asan ] && flags+=(-DBELLNOTES_SANITIZE=ON -DBELLNOTES_BENCH=OFF)
  cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($variant)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
dir="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELLNOTES_FUZZ=ON \
  -DBELLNOTES_TESTS=OFF -DBELLNOTES_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
echo "== fuzz targets"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Builds the program and starts it in the repository root, where it finds
# MANUAL.HLP; OUTFILE and the LPT1 printer file are kept there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBELLNOTES_TESTS=OFF -DBELLNOTES_BENCH=OFF >/dev/null
# Every program and the compressed manual pages, ready for cmake --install and
# cpack.
cmake --build "$root/build"
cd "$root"
exec "$root/build/app/bellnotes" "$@"

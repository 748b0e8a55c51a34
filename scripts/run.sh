#!/usr/bin/env bash
# Builds the program and starts it in the directory this is called from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBELLNOTES_TESTS=OFF -DBELLNOTES_BENCH=OFF >/dev/null
cmake --build "$root/build" --target bellnotes bellnotes-due
exec "$root/build/app/bellnotes"

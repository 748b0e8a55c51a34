#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs each for a set time.
# Usage: fuzz.sh [SECONDS [TARGET...]]   (default: 60 seconds, every target)
# What a target finds beyond the seeds in tests/fuzz/corpus stays in
# build-fuzz/tests/fuzz/found; an input that breaks a check is written to
# build-fuzz/tests/fuzz/fuzz_TARGET-crash-* and the script fails. The figures
# of each run are printed; its whole log is build-fuzz/tests/fuzz/fuzz_TARGET.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" fuzz
seconds=${1:-60}
[ $# -gt 0 ] && shift
jobs=${BELLNOTES_JOBS:-$(nproc)}
dir="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELLNOTES_FUZZ=ON \
  -DBELLNOTES_TESTS=OFF -DBELLNOTES_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
for target in "${targets[@]}"; do
  found="$dir/tests/fuzz/found/$target"
  log="$dir/tests/fuzz/fuzz_$target.log"
  mkdir -p "$found"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/tests/fuzz/fuzz_$target-" "$found" "$root/tests/fuzz/corpus/$target" \
    >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz_$target failed; the input that broke it is kept in $dir/tests/fuzz" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each on its seed corpus.
#   scripts/fuzz.sh --brief        a few seconds a target (part of the test command)
#   scripts/fuzz.sh SECONDS        SECONDS a target
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:---brief}
[ "$seconds" = --brief ] && seconds=${FUZZ_BRIEF_SECONDS:-10}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-2}"

shopt -s nullglob
targets=(build/fuzz/brennic/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built"
  exit 0
fi
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  seeds=brennic/fuzz/corpus/${name#fuzz_}
  work=build/fuzz/corpus/${name#fuzz_}
  mkdir -p "$work"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" 2>build/fuzz/$name.log \
    || { tail -n 60 build/fuzz/$name.log; echo "fuzz: $name found a fault"; exit 1; }
  grep -E '^stat::number_of_executed_units' build/fuzz/$name.log | sed "s/^/fuzz: $name /"
done

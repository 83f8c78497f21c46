#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each on a copy of its kept corpus (brennic/fuzz/corpus/<target>/).
#   scripts/fuzz.sh --brief               a few seconds a target (part of the test command)
#   scripts/fuzz.sh SECONDS [TARGET...]   SECONDS a target (all, or the ones named, e.g. utf8_len);
#                                         then the inputs that reached new code are merged into
#                                         the kept corpus (libFuzzer -merge=1), to be committed
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:---brief}
shift || true
merge=1
if [ "$seconds" = --brief ]; then
  seconds=${FUZZ_BRIEF_SECONDS:-10}
  merge=0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-2}"

shopt -s nullglob
targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("build/fuzz/brennic/fuzz/fuzz_${name#fuzz_}"); done
else
  targets=(build/fuzz/brennic/fuzz/fuzz_*)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets built"
  exit 0
fi
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${targets[@]}"; do
  [ -x "$t" ] || { echo "fuzz: no target $t"; exit 1; }
  name=$(basename "$t")
  kept=brennic/fuzz/corpus/${name#fuzz_}
  work=build/fuzz/corpus/${name#fuzz_}
  rm -rf "$work"
  mkdir -p "$work" "$kept"
  cp "$kept"/. "$work"/ -r
  echo "fuzz: $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" \
    2>build/fuzz/$name.log \
    || { tail -n 60 build/fuzz/$name.log; echo "fuzz: $name found a fault"; exit 1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build/fuzz/$name.log)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' build/fuzz/$name.log | tail -n 1)
  echo "fuzz: $name $runs executions, $cov"
  if [ "$merge" = 1 ]; then
    before=$(ls "$kept" | wc -l)
    "$t" -merge=1 "$kept" "$work" 2>build/fuzz/$name.merge.log \
      || { tail -n 30 build/fuzz/$name.merge.log; echo "fuzz: merging $name failed"; exit 1; }
    echo "fuzz: $name kept corpus $before -> $(ls "$kept" | wc -l) inputs," \
      "$(cat "$kept"/* | wc -c) bytes"
  fi
done

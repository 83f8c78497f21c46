#!/usr/bin/env bash
# Builds the library's benchmarks in Release and runs them; peers are measured in the same run and
# the ratio table is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "${JOBS:-2}"
build/bench/brennic/bench/brennic_bench --benchmark_repetitions=${REPS:-5} \
  --benchmark_report_aggregates_only=true "$@"

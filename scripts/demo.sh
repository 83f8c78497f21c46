#!/usr/bin/env bash
# The main job: builds everything and runs the library's example program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-2}
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
cmake --preset mingw-x64 >/dev/null
cmake --build --preset mingw-x64 -j "$jobs"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"

echo "== brennic example =="
build/linux/brennic/brennic_example

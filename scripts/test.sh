#!/usr/bin/env bash
# Runs every test: host tests, the sanitizer build's tests, the Windows cross builds, the Wine
# end-to-end runs of the bootstrapper and brief fuzz runs. Exits non-zero when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${JOBS:-2}
# Paths relative to the tree in ccache's keys: a second copy of the tree hits the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
stage() { printf '\n==== %s ====\n' "$*"; }

stage "linux: build and host tests"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs"

stage "linux-asan: build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset linux-asan -j "$jobs"

stage "mingw-x64: brennic.dll and its tests as Windows programs"
cmake --preset mingw-x64 >/dev/null
cmake --build --preset mingw-x64 -j "$jobs"

stage "mingw-i686: vorentil.exe and the host tests as a Windows program"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"

stage "wine: the Windows builds' tests, the library's consumers and its output against Linux"
# One fresh 64-bit prefix for the stage (it runs the 32-bit programs too), removed afterwards.
(
  WINEPREFIX=$(mktemp -d /tmp/windows-tests.XXXXXX)/prefix
  export WINEPREFIX
  trap 'timeout 20 wineserver -k >/dev/null 2>&1; rm -rf "$(dirname "$WINEPREFIX")"' EXIT
  # wineserver -w: the prefix is complete (its registry written) once the server has exited.
  WINEDEBUG=-all timeout 300 wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w
  ctest --preset mingw-x64
  ctest --preset mingw-i686
  bash brennic/tests/same_output/compare.sh build/linux build/mingw-x64
)

stage "release: reproducible Windows binaries, version resources, Authenticode signing"
bash scripts/reproducible.sh mingw-i686:vorentil:vorentil/vorentil.exe \
  mingw-x64:brennic:brennic/brennic.dll linux:brennic:brennic/libbrennic.so
bash scripts/tests/release_test.sh build/mingw-i686 build/mingw-x64

stage "wine: end-to-end runs of vorentil.exe"
bash vorentil/tests/e2e/run.sh build/mingw-i686

stage "fuzz: brief runs of every target"
bash scripts/fuzz.sh --brief

stage "all tests passed"

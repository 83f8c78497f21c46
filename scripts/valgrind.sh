#!/usr/bin/env bash
# Runs the host tests of both programs (brennic_tests and vorentil_tests of the linux preset)
# under valgrind's memcheck: no invalid read or write, no use of uninitialised values, no block
# definitely or indirectly lost. Exits non-zero when valgrind reports anything or a test fails.
# Not part of scripts/test.sh: it takes minutes where the sanitizer build takes seconds.
#   scripts/valgrind.sh            both test programs
#   scripts/valgrind.sh vorentil   one of them (brennic or vorentil)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target brennic_tests vorentil_tests

memcheck=(valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --leak-check=full
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect --quiet)

run() {
  local name=$1
  shift
  printf '\n==== valgrind: %s ====\n' "$name"
  "${memcheck[@]}" "$@"
}

which=${1:-all}
if [ "$which" = all ] || [ "$which" = brennic ]; then
  TZ=UTC run brennic_tests build/linux/brennic/tests/brennic_tests --gtest_brief=1
fi
if [ "$which" = all ] || [ "$which" = vorentil ]; then
  run vorentil_tests build/linux/vorentil/vorentil_tests --gtest_brief=1
fi
printf '\n==== valgrind: clean ====\n'

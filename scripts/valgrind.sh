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

# brennic_tests: the tests that use the failing-malloc switch are left out. The switch replaces
# malloc in the test binary, and under valgrind its allocator takes that place, so the failures
# those tests arrange never happen (their assertions fail, and a realloc they expect to fail moves
# the block they read). The sanitizer build does not run them either; the plain build does.
brennic_skip=$(python3 - <<'PY'
import glob, re
names = []
for path in sorted(glob.glob("brennic/tests/*.cpp")):
    text = open(path, encoding="utf-8").read()
    heads = list(re.finditer(r"^(TEST|TEST_F|TEST_P)\((\w+),\s*(\w+)\)", text, re.M))
    for i, head in enumerate(heads):
        end = heads[i + 1].start() if i + 1 < len(heads) else len(text)
        if re.search(r"REQUIRE_FAILING_MALLOC|MallocFailure|FailMallocAfter", text[head.end():end]):
            name = head.group(2) + "." + head.group(3)
            # A parameterised test runs as <prefix>/<suite>.<name>/<parameter>.
            names.append("*/" + name + "/*" if head.group(1) == "TEST_P" else name)
print(":".join(names))
PY
)

run() {
  local name=$1
  shift
  printf '\n==== valgrind: %s ====\n' "$name"
  "${memcheck[@]}" "$@"
}

which=${1:-all}
if [ "$which" = all ] || [ "$which" = brennic ]; then
  echo "valgrind: brennic_tests without the failing-malloc tests: ${brennic_skip//:/ }"
  TZ=UTC run brennic_tests build/linux/brennic/tests/brennic_tests --gtest_brief=1 \
    ${brennic_skip:+--gtest_filter="-$brennic_skip"}
fi
if [ "$which" = all ] || [ "$which" = vorentil ]; then
  run vorentil_tests build/linux/vorentil/vorentil_tests --gtest_brief=1
fi
printf '\n==== valgrind: clean ====\n'

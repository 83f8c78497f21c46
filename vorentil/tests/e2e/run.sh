#!/usr/bin/env bash
# Runs vorentil.exe end to end under Wine.
#   bash vorentil/tests/e2e/run.sh <build-dir>      (e.g. build/mingw-i686)
#   E2E_ONLY=<pattern> limits the run to the scenarios whose file name matches.
#
# One template prefix is made per run (wineboot -i, about 20 s and 1.3 GB); every scenario gets a
# fresh copy, deleted afterwards. Scenarios are the files scenarios/*.sh: each runs in its own
# subshell with the helpers of lib.sh and the variables below, and fails by exiting non-zero
# (the helper `fail` does that). The whole run happens inside one virtual X display.
#   E2E_BUILD      the build folder (absolute)          E2E_EXE        vorentil.exe
#   E2E_PROGRAMS   the helper programs (waitexit.exe)   E2E_ARTIFACTS  screenshots and logs
#   E2E_SCENARIO   the scenario's name                  E2E_DIST       C:\dist in the prefix (unix path)
#   WINEPREFIX     the scenario's own prefix
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2

if [ -z "${E2E_UNDER_XVFB:-}" ]; then
  for tool in wine wineboot wineserver xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
  done
  # One display for the whole run; xvfb-run picks a free display number.
  E2E_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

export E2E_BUILD=$build
export E2E_EXE=$build/vorentil/vorentil.exe
export E2E_PROGRAMS=$build/vorentil/e2e
export E2E_ARTIFACTS=$build/e2e-artifacts
export E2E_WORK=$build/e2e-work
export WINEDEBUG=-all
# No installer dialogs for the .NET and HTML engines; nothing is downloaded.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands TZ to the programs, and the C runtime would read it differently from GetLocalTime.
unset TZ

for needed in "$E2E_EXE" "$E2E_PROGRAMS/waitexit.exe"; do
  [ -f "$needed" ] || { echo "not built: $needed" >&2; exit 2; }
done

rm -rf "$E2E_WORK" "$E2E_ARTIFACTS"
mkdir -p "$E2E_WORK" "$E2E_ARTIFACTS"
template=$E2E_WORK/template

cleanup_prefix() {
  local prefix=$1
  WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1
  WINEPREFIX=$prefix timeout 20 wineserver -w >/dev/null 2>&1
  rm -rf "$prefix"
}
trap 'for p in "$E2E_WORK"/prefix-* "$template"; do [ -d "$p" ] && cleanup_prefix "$p"; done' EXIT

echo "== making the template prefix"
if ! WINEPREFIX=$template timeout 300 wineboot -i >"$E2E_ARTIFACTS/wineboot.log" 2>&1 ||
   ! WINEPREFIX=$template timeout 120 wineserver -w; then
  echo "wineboot failed; see $E2E_ARTIFACTS/wineboot.log" >&2
  exit 1
fi

passed=0
failed=0
failed_names=()
for scenario in "$here"/scenarios/*.sh; do
  name=$(basename "$scenario" .sh)
  if [ -n "${E2E_ONLY:-}" ] && [[ $name != *${E2E_ONLY}* ]]; then continue; fi
  prefix=$E2E_WORK/prefix-$name
  cp -a "$template" "$prefix"
  mkdir -p "$prefix/drive_c/dist"
  log=$E2E_ARTIFACTS/$name.log
  started=$SECONDS
  (
    export WINEPREFIX=$prefix E2E_SCENARIO=$name E2E_DIST=$prefix/drive_c/dist
    cd "$E2E_DIST" || exit 1
    source "$here/lib.sh"
    source "$scenario"
  ) >"$log" 2>&1
  status=$?
  cleanup_prefix "$prefix"
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    printf 'PASS %s (%ds)\n' "$name" $((SECONDS - started))
  else
    failed=$((failed + 1))
    failed_names+=("$name")
    printf 'FAIL %s (%ds)\n' "$name" $((SECONDS - started))
    sed 's/^/    /' "$log" | tail -20
  fi
done

echo "artifacts: $E2E_ARTIFACTS"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ] && [ $passed -gt 0 ]

#!/usr/bin/env bash
# Runs each program of a list from the Linux build and from the 64-bit Windows build (under Wine)
# on the same arguments and compares their standard output and their standard error byte for
# byte, line endings aside, and their exit codes.
#   compare.sh LINUX_BUILD WINDOWS_BUILD [LIST]   (LIST defaults to programs.txt beside this script)
# The caller prepares the Wine prefix and names it in WINEPREFIX.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../../.." && pwd)
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
list=${3:-$here/programs.txt}
runner=$src/scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Windows programs find brennic.dll through WINEPATH (drive Z: is the host's root).
dll=$(find "$windows" -name brennic.dll -not -path '*/install-check/*' | head -n 1)
[ -n "$dll" ] || { echo "no brennic.dll in $windows"; exit 1; }
export WINEPATH
WINEPATH=$(printf 'Z:%s' "$(dirname "$dll")" | tr / '\\')

failed=0
compared=0
while read -ra line; do
  [ ${#line[@]} -eq 0 ] && continue
  [[ ${line[0]} == \#* ]] && continue
  program=${line[0]}
  args=("${line[@]:1}")
  for binary in "$linux/$program" "$windows/$program.exe"; do
    [ -f "$binary" ] || { echo "missing: $binary"; failed=1; continue 2; }
  done
  linux_rc=0
  windows_rc=0
  (cd "$src" && "$linux/$program" "${args[@]}") >"$work/linux.out" 2>"$work/linux.err" \
    </dev/null || linux_rc=$?
  (cd "$src" && "$runner" "$windows/$program.exe" "${args[@]}") >"$work/windows.raw" \
    2>"$work/windows.rawerr" </dev/null || windows_rc=$?
  tr -d '\r' <"$work/windows.raw" >"$work/windows.out"
  tr -d '\r' <"$work/windows.rawerr" >"$work/windows.err"
  compared=$((compared + 1))
  if ! cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "different output: $program ${args[*]}"
    diff -u "$work/linux.out" "$work/windows.out" | head -n 40 || true
    failed=1
  elif ! cmp -s "$work/linux.err" "$work/windows.err"; then
    echo "different messages: $program ${args[*]}"
    diff -u "$work/linux.err" "$work/windows.err" | head -n 40 || true
    failed=1
  elif [ "$linux_rc" -ne "$windows_rc" ]; then
    echo "different exit codes: $program ${args[*]}: $linux_rc on Linux, $windows_rc under Wine"
    failed=1
  else
    echo "same output ($(wc -c <"$work/linux.out") bytes, $(wc -l <"$work/linux.err") message" \
      "lines, exit $linux_rc): $program ${args[*]}"
  fi
done <"$list"
[ "$compared" -gt 0 ] || { echo "nothing compared"; exit 1; }
exit "$failed"

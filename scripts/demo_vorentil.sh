#!/usr/bin/env bash
# The bootstrapper's part of the main job: builds the sample distribution around vorentil.exe,
# runs it silently under Wine in a fresh prefix so that it installs the sample plug-in package,
# and prints the exit code, the installer log's path and the installed product's state.
# Usage: scripts/demo_vorentil.sh [MINGW_I686_BUILD_DIR]   (default build/mingw-i686)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build/mingw-i686}" 2>/dev/null && pwd) || {
  echo "no build folder ${1:-build/mingw-i686}: build the mingw-i686 preset first" >&2
  exit 1
}
exe=$build/vorentil/vorentil.exe
[ -f "$exe" ] || { echo "no $exe: build the mingw-i686 preset first" >&2; exit 1; }

fixtures=$root/build/e2e-fixtures
bash vorentil/tests/e2e/fixtures/build_fixtures.sh "$fixtures" "$exe"
. vorentil/tests/e2e/fixtures/products.sh
code_of_package=$(product_code signarel-1.1.0-x64)

export WINEPREFIX=$root/build/demo-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset TZ  # the C runtime and GetLocalTime read TZ differently under Wine
rm -rf "$WINEPREFIX"
echo "creating a Wine prefix in $WINEPREFIX ..."
wineboot -i >/dev/null 2>&1
wineserver -w

echo "== vorentil.exe -silent in $fixtures/sample =="
ls -R "$fixtures/sample" | sed 's/^/  /'
cd "$fixtures/sample"
# The helper reports the full 32-bit exit code; the shell's status keeps only its low 8 bits.
runner=$build/vorentil/e2e/waitexit.exe
set +e
if [ -f "$runner" ]; then
  exit_code=$(wine "$runner" vorentil.exe -silent | tr -d '\r' | sed -n 's/^exit code: //p' | tail -n 1)
else
  wine vorentil.exe -silent
  exit_code=$?
fi
set -e
wineserver -w

temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp | head -n 1)
log=$(ls -t "$temp"/signarel-*.log 2>/dev/null | head -n 1 || true)
echo "exit code: $exit_code"
if [ -n "$log" ]; then
  echo "log: C:\\users\\$(basename "$(dirname "$temp")")\\Temp\\$(basename "$log")  ($log)"
else
  echo "log: none"
fi
state=$(wine "$fixtures/msiprobe.exe" product "$code_of_package" | tr -d '\r')
echo "installed product $code_of_package: $state"
echo "  (state 5: installed; feature 3: BRWSIGN installed locally)"
case "$state" in
  state=5*) ;;
  *) echo "the sample plug-in is not installed" >&2; exit 1 ;;
esac

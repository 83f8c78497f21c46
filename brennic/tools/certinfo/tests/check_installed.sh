#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and runs the installed brennic_certinfo there,
# with no library path set: it must find the installed library by itself.
#   check_installed.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
tool=$work/prefix/bin/brennic_certinfo
[ -x "$tool" ] || { echo "brennic_certinfo not installed"; exit 1; }
certs=(/usr/share/ca-certificates/mozilla/*.crt)
cert=${certs[0]}
out=$(env -u LD_LIBRARY_PATH "$tool" --json "$cert")
case "$out" in
  *'"serial":"'[0-9]*) ;;
  *) echo "unexpected output: $out"; exit 1 ;;
esac
echo "installed brennic_certinfo reads $cert"

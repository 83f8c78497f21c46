#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and runs the installed brennic_asn1dump there,
# with no library path set: it must find the installed library by itself, list a certificate and
# re-encode it to its own DER.
#   check_installed.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
tool=$work/prefix/bin/brennic_asn1dump
[ -x "$tool" ] || { echo "brennic_asn1dump not installed"; exit 1; }
certs=(/usr/share/ca-certificates/mozilla/*.crt)
cert=${certs[0]}
out=$(env -u LD_LIBRARY_PATH "$tool" "$cert")
case "$out" in
  '    0:d=0  hl=4 l='*'cons: SEQUENCE'*) ;;
  *) echo "unexpected output: $out"; exit 1 ;;
esac
openssl x509 -in "$cert" -outform DER -out "$work/cert.der"
env -u LD_LIBRARY_PATH "$tool" --reencode "$work/cert.der" >"$work/again.der"
cmp "$work/cert.der" "$work/again.der"
echo "installed brennic_asn1dump reads and re-encodes $cert"

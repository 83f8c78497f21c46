#!/usr/bin/env bash
# Signs Windows binaries with Authenticode (SHA-256), in place, using osslsigncode.
#   bash scripts/sign.sh --pkcs12 VENDOR.p12 [options] FILE...
#   bash scripts/sign.sh --cert CHAIN.pem --key KEY.pem [options] FILE...
# Options:
#   --timestamp URL   RFC 3161 time-stamping server; a release should have one, so that the
#                     signature stays valid after the certificate expires (needs the network)
#   --name TEXT       description shown in the signature (default: the file's name)
#   --url URL         web address shown in the signature
# The password of the PKCS#12 file or of the key is read from the environment variable
# SIGN_PASSWORD, never from the command line; leave it unset for an unencrypted key (without
# it, the pass phrase of an encrypted key is asked for on the terminal, if any). With PEM
# files, CHAIN.pem holds the code-signing certificate followed by its intermediate
# certificates.
#
# Each FILE is signed into a temporary file beside it, which replaces FILE only when signing
# succeeded; a failure leaves FILE as it was and ends the script with a non-zero status. A file
# that is already signed gets the new signature instead of the old one.
set -euo pipefail

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

credentials=()
options=()
name=
while [ $# -gt 0 ]; do
  case $1 in
    --pkcs12) [ $# -ge 2 ] || usage; credentials+=(-pkcs12 "$2"); shift 2 ;;
    --cert) [ $# -ge 2 ] || usage; credentials+=(-certs "$2"); shift 2 ;;
    --key) [ $# -ge 2 ] || usage; credentials+=(-key "$2"); shift 2 ;;
    --timestamp) [ $# -ge 2 ] || usage; options+=(-ts "$2"); shift 2 ;;
    --name) [ $# -ge 2 ] || usage; name=$2; shift 2 ;;
    --url) [ $# -ge 2 ] || usage; options+=(-i "$2"); shift 2 ;;
    --) shift; break ;;
    -*) echo "sign.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || usage
case "${credentials[*]:-}" in
  "-pkcs12 "*) [ ${#credentials[@]} -eq 2 ] || usage ;;
  "-certs "*"-key "* | "-key "*"-certs "*) [ ${#credentials[@]} -eq 4 ] || usage ;;
  *) echo "sign.sh: give --pkcs12 FILE, or --cert FILE and --key FILE" >&2; usage ;;
esac
command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is not installed" >&2; exit 2; }

status=0
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "sign.sh: no file $file" >&2
    status=1
    continue
  fi
  signed=$(mktemp "$file.signing.XXXXXX")
  rm -f "$signed"  # osslsigncode creates it
  args=(sign "${credentials[@]}" -h sha256 -n "${name:-$(basename "$file")}" "${options[@]}")
  if [ -n "${SIGN_PASSWORD+set}" ]; then
    output=$(printf '%s' "$SIGN_PASSWORD" | osslsigncode "${args[@]}" -readpass - -in "$file" -out "$signed" 2>&1) && ok=1 || ok=0
  else
    output=$(osslsigncode "${args[@]}" -in "$file" -out "$signed" </dev/null 2>&1) && ok=1 || ok=0
  fi
  if [ $ok = 1 ] && [ -s "$signed" ]; then
    chmod --reference="$file" "$signed"
    mv -f "$signed" "$file"
    echo "signed: $file"
  else
    rm -f "$signed"
    echo "sign.sh: signing $file failed:" >&2
    sed 's/^/  /' <<<"$output" >&2
    status=1
  fi
done
exit $status

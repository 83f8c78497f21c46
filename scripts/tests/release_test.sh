#!/usr/bin/env bash
# Tests of the release binaries: their version resources carry the project version (as do
# brennic.pc and the CMake package), and scripts/sign.sh gives Authenticode signatures that
# osslsigncode accepts against the signing authority, and only against it, and that break when
# one byte of the file changes.
#   bash scripts/tests/release_test.sh <mingw-i686 build folder> <mingw-x64 build folder>
# Signing uses a throw-away authority made for the run; the built files are not changed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 <mingw-i686 build> <mingw-x64 build>" >&2; exit 2; }
exe_build=$(cd "$1" && pwd) && dll_build=$(cd "$2" && pwd) || exit 2
exe=$exe_build/vorentil/vorentil.exe
dll=$dll_build/brennic/brennic.dll
for f in "$exe" "$dll"; do [ -f "$f" ] || { echo "not built: $f" >&2; exit 2; }; done

python=/usr/bin/python3
"$python" -c 'import pefile' 2>/dev/null || python=python3
checker=$root/vorentil/tests/e2e/check_exe.py
imports=$root/vorentil/tests/e2e/xp_imports.txt
work=$(mktemp -d /tmp/release-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "PASS $*"; }
failed() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
# expect NAME COMMAND...: the command succeeds; its output is shown on failure.
expect() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then pass "$name"; else failed "$name"; sed 's/^/    /' <<<"$out" | tail -15; fi
}
# refuse NAME COMMAND...: the command fails.
refuse() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then failed "$name"; sed 's/^/    /' <<<"$out" | tail -15; else pass "$name"; fi
}

# refuse_because NAME PATTERN COMMAND...: the command fails, and its output matches PATTERN.
refuse_because() {
  local name=$1 pattern=$2 out
  shift 2
  if out=$("$@" 2>&1); then
    failed "$name (accepted)"
  elif ! grep -Eq "$pattern" <<<"$out"; then
    failed "$name (not for the reason /$pattern/)"
    sed 's/^/    /' <<<"$out" | tail -15
  else
    pass "$name"
  fi
}

project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
version=$(project_version "$exe_build")

# ---- one version everywhere
[ -n "$version" ] && [ "$version" = "$(project_version "$dll_build")" ] &&
  pass "both builds have the project version $version" ||
  failed "project versions '$version' and '$(project_version "$dll_build")'"
expect "vorentil.exe: resources and version resource $version" \
  "$python" "$checker" "$exe" "$imports" "$version"
expect "brennic.dll: version resource $version" "$python" "$checker" --dll "$dll" "$version"
pc_version=$(sed -n 's/^Version: //p' "$dll_build/brennic/brennic.pc")
[ "$pc_version" = "$version" ] && pass "brennic.pc has version $version" ||
  failed "brennic.pc has version '$pc_version'"
package_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$dll_build/brennic/brennicConfigVersion.cmake")
[ "$package_version" = "$version" ] && pass "the CMake package has version $version" ||
  failed "the CMake package has version '$package_version'"

# ---- signing
export TEST_KEY_PASSWORD=throw-away-password
bash "$root/scripts/tests/make_test_ca.sh" "$work/ca" Test >/dev/null &&
  bash "$root/scripts/tests/make_test_ca.sh" "$work/other" Other >/dev/null ||
  { echo "cannot make the test authorities" >&2; exit 1; }
ca=$work/ca

verify() { osslsigncode verify -CAfile "$2" -in "$1"; }
# Prints the subject of the file's signer, from osslsigncode's report.
signer_subject() { osslsigncode verify -CAfile "$ca/ca.pem" -in "$1" 2>&1 | sed -n 's/^\t\tSubject: //p' | head -1; }

# Every way of giving the credentials: PKCS#12 or PEM, with the password from the environment
# or an unencrypted key without one.
declare -A credentials=(
  [pkcs12]="--pkcs12 $ca/signer.p12"
  [pem-encrypted-key]="--cert $ca/signer.pem --key $ca/signer-encrypted.key"
  [pem-plain-key]="--cert $ca/signer.pem --key $ca/signer.key"
)
for form in pkcs12 pem-encrypted-key pem-plain-key; do
  mkdir -p "$work/$form"
  cp "$exe" "$dll" "$work/$form/"
  if [ $form = pem-plain-key ]; then
    out=$(env -u SIGN_PASSWORD bash "$root/scripts/sign.sh" ${credentials[$form]} \
      "$work/$form/vorentil.exe" "$work/$form/brennic.dll" 2>&1)
  else
    out=$(SIGN_PASSWORD=$TEST_KEY_PASSWORD bash "$root/scripts/sign.sh" ${credentials[$form]} \
      "$work/$form/vorentil.exe" "$work/$form/brennic.dll" 2>&1)
  fi || { failed "$form: sign.sh failed"; sed 's/^/    /' <<<"$out"; continue; }
  for f in vorentil.exe brennic.dll; do
    expect "$form: signed $f verifies against the authority" verify "$work/$form/$f" "$ca/ca.pem"
  done
done
signed=$work/pkcs12
subject=$(signer_subject "$signed/vorentil.exe")
[ "$subject" = "/O=Test/CN=Test release signer" ] && pass "the signer is the test certificate" ||
  failed "signer '$subject'"

for f in vorentil.exe brennic.dll; do
  refuse_because "$f: signature refused against an unrelated authority" "certificate verify error" \
    verify "$signed/$f" "$work/other/ca.pem"
done

# One byte changed after signing, in the code and in the resources: the digest no longer fits.
for f in vorentil.exe brennic.dll; do
  for section in .text .rsrc; do
    cp "$signed/$f" "$work/changed-$f"
    offset=$("$python" - "$work/changed-$f" "$section" <<'EOF'
import sys
import pefile
path, name = sys.argv[1], sys.argv[2].encode()
pe = pefile.PE(path)
section = next(s for s in pe.sections if s.Name.rstrip(b"\0") == name)
offset = section.PointerToRawData + section.SizeOfRawData // 2
pe.close()
with open(path, "r+b") as f:
    f.seek(offset)
    byte = f.read(1)[0]
    f.seek(offset)
    f.write(bytes([byte ^ 0x01]))
print(offset)
EOF
    ) || { failed "cannot change $f"; continue; }
    refuse_because "$f: one byte changed in $section (offset $offset) is refused" \
      "Calculated message digest.*MISMATCH" verify "$work/changed-$f" "$ca/ca.pem"
  done
done

# A signed file signed again carries one signature, the new one.
cp "$signed/vorentil.exe" "$work/resigned.exe"
SIGN_PASSWORD=$TEST_KEY_PASSWORD bash "$root/scripts/sign.sh" --pkcs12 "$work/other/signer.p12" \
  "$work/resigned.exe" >/dev/null 2>&1 || failed "signing a signed file failed"
out=$(osslsigncode verify -CAfile "$work/other/ca.pem" -in "$work/resigned.exe" 2>&1)
grep -q "Number of verified signatures: 1" <<<"$out" && grep -q "Subject: /O=Other/CN=Other release signer" <<<"$out" &&
  pass "signing again replaces the signature" || { failed "signing again"; sed 's/^/    /' <<<"$out" | tail -8; }

# Failures leave the file as it was: a wrong password, a missing key, a missing file.
cp "$exe" "$work/unsigned.exe"
refuse_because "a wrong password fails" "Wrong password" env SIGN_PASSWORD=wrong bash "$root/scripts/sign.sh" \
  --pkcs12 "$ca/signer.p12" "$work/unsigned.exe"
# Without a terminal (setsid), nobody can be asked for the pass phrase.
refuse "an encrypted key without a password fails" setsid -w env -u SIGN_PASSWORD bash "$root/scripts/sign.sh" \
  --cert "$ca/signer.pem" --key "$ca/signer-encrypted.key" "$work/unsigned.exe"
refuse "a certificate without its key is refused" bash "$root/scripts/sign.sh" \
  --cert "$ca/signer.pem" "$work/unsigned.exe"
refuse "a missing file fails" env SIGN_PASSWORD=$TEST_KEY_PASSWORD bash "$root/scripts/sign.sh" \
  --pkcs12 "$ca/signer.p12" "$work/no-such.exe"
cmp -s "$exe" "$work/unsigned.exe" && pass "the file is unchanged after the failures" ||
  failed "a failed signing changed the file"
leftovers=$(ls "$work" | grep -c 'signing' || true)
[ "$leftovers" = 0 ] && pass "no temporary files left" || failed "temporary files left: $(ls "$work")"

# The signature is appended after the image: the signed program keeps every resource check.
expect "signed vorentil.exe passes the resource checks" \
  "$python" "$checker" "$signed/vorentil.exe" "$imports" "$version"
expect "signed brennic.dll keeps its version resource" "$python" "$checker" --dll "$signed/brennic.dll" "$version"

echo "release tests: $failures failure(s)"
[ $failures -eq 0 ]

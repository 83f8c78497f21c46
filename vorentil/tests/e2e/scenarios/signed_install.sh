# A signed vorentil.exe, as a vendor ships it: signed by scripts/sign.sh (with a throw-away
# authority made here), it verifies, keeps its resources and installs the x64 package silently.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$(cd "$e2e/../../.." && pwd)
python=/usr/bin/python3
"$python" -c 'import pefile' 2>/dev/null || python=python3

signing=$E2E_WORK/$E2E_SCENARIO-signing
export TEST_KEY_PASSWORD=throw-away-password
bash "$root/scripts/tests/make_test_ca.sh" "$signing" >/dev/null || fail "cannot make the test authority"
signed=$signing/vorentil.exe
cp "$E2E_EXE" "$signed"
SIGN_PASSWORD=$TEST_KEY_PASSWORD bash "$root/scripts/sign.sh" --pkcs12 "$signing/signer.p12" "$signed" ||
  fail "signing failed"
cmp -s "$E2E_EXE" "$signed" && fail "the signed file is the unsigned one"
osslsigncode verify -CAfile "$signing/ca.pem" -in "$signed" >"$E2E_ARTIFACTS/$E2E_SCENARIO.verify.txt" 2>&1 ||
  fail "the signature does not verify: $(tail -3 "$E2E_ARTIFACTS/$E2E_SCENARIO.verify.txt")"
note "signature verified"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
"$python" "$e2e/check_exe.py" "$signed" "$e2e/xp_imports.txt" "$version" ||
  fail "the signed .exe does not pass its checks"

E2E_EXE=$signed
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
run_vorentil -silent
cmp -s "$E2E_DIST/vorentil.exe" "$signed" || fail "the program run was not the signed one"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_not_installed signarel-1.1.0-win32
expect_log_count signarel-1.1.0-x64.msi 1
true

# The program started from another current folder: the plug-in package is searched in the
# subfolders of the current folder, while "csp\Setup.exe", a relative path, is found beside the
# program first. With a setup program in both places, the one beside vorentil.exe runs.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_setup csp
work=$E2E_DIST/work
mkdir -p "$work/plugin" "$work/csp"
cp "$FIXTURES/packages/signarel-1.1.0-x64.msi" "$work/plugin/"
cp "$FIXTURES/Setup.exe" "$work/csp/"
cp "$E2E_EXE" "$E2E_DIST/vorentil.exe"

output=$E2E_ARTIFACTS/$E2E_SCENARIO.out
(cd "$work" && exec timeout "$E2E_TIMEOUT" wine "$E2E_PROGRAMS/waitexit.exe" \
    'C:\dist\vorentil.exe' -csp -silent) >"$output" 2>&1
EXIT_CODE=$(sed -n 's/^exit code: \([0-9]*\).*/\1/p' "$output" | tr -d '\r' | tail -1)
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE: $(tr -d '\r' <"$output" | tail -3)"
[ -n "$(setup_command_lines csp)" ] || fail "the setup program beside vorentil.exe did not run"
[ -z "$(setup_command_lines work/csp)" ] || fail "the setup program of the current folder ran"
expect_installed signarel-1.1.0-x64 1.1.0
true

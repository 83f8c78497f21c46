# A CSP setup program that the user cancelled (1602) lets the run go on: the plug-in is
# installed and the run succeeds.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp 1602

run_vorentil -csp -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ -n "$(setup_command_lines csp)" ] || fail "csp\\Setup.exe did not run"
expect_installed signarel-1.1.0-x64 1.1.0
true

# A CSP setup program that fails: the run ends with its exit code (in full: 1603, not the 67 a
# shell would see), and neither the UCSP setup nor the plug-in installation runs.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp 1603
put_setup ucsp

run_vorentil -csp -ucsp -silent
[ "$EXIT_CODE" = 1603 ] || fail "exit code $EXIT_CODE, expected 1603"
[ -n "$(setup_command_lines csp)" ] || fail "csp\\Setup.exe did not run"
[ -z "$(setup_command_lines ucsp)" ] || fail "ucsp\\Setup.exe ran after the CSP failed"
expect_not_installed signarel-1.1.0-x64
expect_log_count signarel-1.1.0-x64.msi 0
true

# CSP setup programs whose installers want a restart (3010, 1641): each counts as success with
# the restart due, so the run goes on to the UCSP and the plug-in; with "-norestart" it ends with
# 0 and the reboot flag stays set for install.cmd or a later run.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp 3010
put_setup ucsp 1641

run_vorentil -csp -ucsp -silent -norestart
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ -n "$(setup_command_lines csp)" ] || fail "csp\\Setup.exe did not run"
[ -n "$(setup_command_lines ucsp)" ] || fail "ucsp\\Setup.exe did not run after the CSP's 3010"
expect_installed signarel-1.1.0-x64 1.1.0
reboot_flag_set || fail "the reboot flag is not set"
true

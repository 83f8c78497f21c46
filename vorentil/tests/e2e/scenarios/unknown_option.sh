# A command line the program cannot use ends the run with 1639 before anything is checked or
# installed: with the help box when "-silent" is nowhere on it (closing the box still gives
# 1639), and without any box when "-silent" stands anywhere, before or after the bad argument.
# A box that cannot be shown (no display) changes nothing. An explicit "-?" is a help request:
# the box, then 0.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp

start_vorentil -csp -unknown -ucsp
id=$(wait_window "Справка") || exit 1
screenshot help
press "$id" Return
expect_exit 1639

# An unattended run would wait on a box until its time limit; these end at once.
run_vorentil -silent -Reinstall
[ "$EXIT_CODE" = 1639 ] || fail "-silent -Reinstall: exit code $EXIT_CODE"
run_vorentil -Reinstall -silent
[ "$EXIT_CODE" = 1639 ] || fail "-Reinstall -silent: exit code $EXIT_CODE"
run_vorentil -silent -CSPArgs PROP=1 -csp
[ "$EXIT_CODE" = 1639 ] || fail "-CSPArgs before -csp: exit code $EXIT_CODE"
[ -z "$(setup_command_lines csp)" ] || fail "the CSP setup program ran"
expect_not_installed signarel-1.1.0-x64
expect_log_count signarel-1.1.0-x64.msi 0

start_vorentil -?
id=$(wait_window "Справка") || exit 1
press "$id" Return
expect_exit 0

# Last: a program without a display leaves the prefix's desktop without one for later runs.
DISPLAY= run_vorentil -VavuvArgs
[ "$EXIT_CODE" = 1639 ] || fail "no display: exit code $EXIT_CODE"
true

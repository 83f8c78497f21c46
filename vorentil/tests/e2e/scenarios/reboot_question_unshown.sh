# An interactive run on a machine where no box can be shown (no display, as for a program that a
# service starts): the installation asks for a restart, the restart question cannot be asked, so
# the reboot flag stays set and the run ends with 0 without restarting.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-reboot-x64

DISPLAY= run_vorentil
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.0.0-reboot-x64 1.0.0
reboot_flag_set || fail "the reboot flag was lost"
true

# A package whose installation asks for a restart, in a silent run without "-norestart": the
# flag is cleared and the restart is started without a question; the run ends with 0.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-reboot-x64

run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
# Under Wine the restart ends the session (and starts wineboot); let it settle first.
timeout 60 wineserver -w
expect_installed signarel-1.0.0-reboot-x64 1.0.0
reboot_flag_set && fail "the reboot flag was not cleared"
true

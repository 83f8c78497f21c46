# A package whose installation asks for a restart (msiexec ends with 3010): with "-norestart"
# the run succeeds and leaves the reboot flag in the 32-bit registry view for a later run.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-reboot-x64

run_vorentil -silent -norestart
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.0.0-reboot-x64 1.0.0
reboot_flag_set || fail "the reboot flag is not set"
log=$(newest_log signarel-1.0.0-reboot-x64.msi)
grep -aq 'ScheduleReboot' "$log" || fail "the log shows no scheduled reboot"
true

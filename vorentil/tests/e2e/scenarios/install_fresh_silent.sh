# A fresh silent installation on 64-bit Windows: the x64 package of the distribution goes in,
# with a verbose log in TMP named after the package file, and no reboot is wanted.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64

run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_not_installed signarel-1.1.0-win32
expect_log_count signarel-1.1.0-x64.msi 1
log=$(newest_log signarel-1.1.0-x64.msi)
note "log: $log"
grep -aq 'Property(S): REBOOT = R' "$log" || fail "the log shows no REBOOT=R"
grep -aq 'Property(S): REINSTALL' "$log" && fail "a fresh installation got REINSTALL"
reboot_flag_set && fail "the reboot flag was set"
true

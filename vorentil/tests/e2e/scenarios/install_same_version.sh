# The same version again: a silent run without "-reinstall" installs nothing (no installer runs,
# so no new log), and with "-reinstall" the product is reinstalled over its own product code.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64

run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "first run: exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_log_count signarel-1.1.0-x64.msi 1

sleep 1  # a new log gets a new timestamp
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "same version: exit code $EXIT_CODE"
expect_log_count signarel-1.1.0-x64.msi 1
expect_installed signarel-1.1.0-x64 1.1.0

sleep 1
run_vorentil -silent -reinstall
[ "$EXIT_CODE" = 0 ] || fail "-reinstall: exit code $EXIT_CODE"
expect_log_count signarel-1.1.0-x64.msi 2
log=$(newest_log signarel-1.1.0-x64.msi)
grep -aq 'Property(S): REINSTALL = ALL' "$log" || fail "the reinstallation got no REINSTALL=ALL"
grep -aq 'Property(S): REINSTALLMODE = vomus' "$log" || fail "no REINSTALLMODE=vomus"
expect_installed signarel-1.1.0-x64 1.1.0
true

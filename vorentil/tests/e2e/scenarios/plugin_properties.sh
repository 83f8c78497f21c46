# Installer properties given with "-VavuvArgs" reach msiexec beside the program's own, and a
# quiet switch of the user's replaces the program's "/qb".
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64

run_vorentil -silent -VavuvArgs "/qn SAMPLEPROP=given"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
log=$(newest_log signarel-1.1.0-x64.msi)
grep -aq 'Property(S): SAMPLEPROP = given' "$log" || fail "the log shows no SAMPLEPROP"
grep -aq 'Property(S): REBOOT = R' "$log" || fail "the log shows no REBOOT=R"
grep -aq '/qb' "$log" && fail "/qb was added next to /qn"
true

# An upgrade: version 1.0.0 is installed, then the distribution of 1.1.0 (a new product code of
# the same family) replaces it through a major upgrade.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-win32 signarel-1.0.0-x64
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "1.0.0: exit code $EXIT_CODE"
expect_installed signarel-1.0.0-x64 1.0.0

put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "1.1.0: exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_not_installed signarel-1.0.0-x64
related=$(timeout 30 wine "$FIXTURES/msiprobe.exe" related "$UPGRADE_CODE" | tr -d '\r')
[ "$related" = "$(product_code signarel-1.1.0-x64)" ] || fail "related products: $related"
log=$(newest_log signarel-1.1.0-x64.msi)
grep -aq 'Property(S): REINSTALL' "$log" && fail "a major upgrade got REINSTALL"
true

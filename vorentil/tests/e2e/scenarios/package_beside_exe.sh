# Packages are searched in the subfolders only: a package lying beside the bootstrapper is not
# found, the run ends with 232 (no data) and nothing is installed.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
cp "$FIXTURES/packages/signarel-1.1.0-x64.msi" "$E2E_DIST/"

run_vorentil -silent
[ "$EXIT_CODE" = 232 ] || fail "exit code $EXIT_CODE, expected 232"
expect_not_installed signarel-1.1.0-x64
expect_log_count signarel-1.1.0-x64.msi 0
true

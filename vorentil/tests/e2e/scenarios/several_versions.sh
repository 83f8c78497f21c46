# Two versions in one plug-in folder: the packages are taken in the order Windows lists the
# folder (by name here), so signarel-1.0.0-x64.msi, the first name, is installed and not 1.1.0.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-win32 signarel-1.0.0-x64 signarel-1.1.0-win32 signarel-1.1.0-x64

run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.0.0-x64 1.0.0
expect_not_installed signarel-1.1.0-x64
expect_log_count signarel-1.0.0-x64.msi 1
true

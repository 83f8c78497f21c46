# install.cmd, the wrapper for deployment tools, in a folder with a Cyrillic name and a blank,
# started through Wine's cmd from another folder: it runs vorentil.exe from its own folder,
# silently; the installation needs no restart, so it ends with 0 and no flag is set.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
INSTALL_DIR="$E2E_DIST/Установка плагина"
mkdir -p "$INSTALL_DIR/plugin"
cp "$FIXTURES/packages/signarel-1.1.0-x64.msi" "$FIXTURES/packages/signarel-1.1.0-win32.msi" \
  "$INSTALL_DIR/plugin/"

run_install_cmd
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_log_count signarel-1.1.0-x64.msi 1
reboot_flag_set && fail "the reboot flag was set"
true

# The confirmation question answered No, with a full distribution at hand (plug-in packages and a
# CSP setup program): the program ends with 0 and installs nothing.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp

start_vorentil -csp
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
screenshot question
press "$id" n
expect_exit 0
expect_not_installed signarel-1.1.0-x64
expect_not_installed signarel-1.1.0-win32
[ -z "$(setup_command_lines csp)" ] || fail "the CSP setup program ran"
[ -z "$(ls "$TMP_DIR"/*.log 2>/dev/null)" ] || fail "installer logs in $TMP_DIR: $(ls "$TMP_DIR")"
reboot_flag_set && fail "the reboot flag was set"
true

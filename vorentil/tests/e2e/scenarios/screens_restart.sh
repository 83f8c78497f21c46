# An interactive installation that needs a restart: the restart question (warning icon), answered
# No; the run ends with 0 and the flag is already cleared, so a later run does not ask again.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
screens_prefix
put_packages plugin signarel-1.0.0-reboot-x64

start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" y
wait_window_gone "Veltra ЭЦП Browser plug-in"  # the next box has the same caption
id=$(wait_window "Veltra ЭЦП Browser plug-in" 120) || exit 1
capture "$id" "Veltra ЭЦП Browser plug-in" restart-plugin
grep -q 'Произвести перезагрузку сейчас?' "$E2E_ARTIFACTS/screen-restart-plugin.txt" ||
  fail "not the restart question: $(cat "$E2E_ARTIFACTS/screen-restart-plugin.txt")"
press "$id" n
expect_exit 0
expect_installed signarel-1.0.0-reboot-x64 1.0.0
reboot_flag_set && fail "the reboot flag was not cleared"
true

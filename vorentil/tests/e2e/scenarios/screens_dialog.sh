# The configuration dialog as the user meets it: folded after the question, unfolded by
# "Опции" (the choices replace the greeting, the button reads "Скрыть"); "Отмена" ends the run
# with 0 and nothing installed. Driven by the keyboard: Tab walks Далее, Отмена, Опции.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
screens_prefix
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp

start_vorentil -csp -selectDlg
question=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$question" y
dialog=$(wait_window "CSPSetup") || exit 1
capture "$dialog" CSPSetup dialog-folded
grep -q '^Button: Опции$' "$E2E_ARTIFACTS/screen-dialog-folded.txt" || fail "folded: no Опции button"
press "$dialog" Tab Tab space
sleep 1
capture "$dialog" CSPSetup dialog-unfolded
for text in 'Button: Скрыть' 'Button: KC1' 'Button: Русский' 'Button: Уровень безопасности:'; do
  grep -qx "$text" "$E2E_ARTIFACTS/screen-dialog-unfolded.txt" || fail "unfolded: no \"$text\""
done
grep -q '^Static: ' "$E2E_ARTIFACTS/screen-dialog-unfolded.txt" && fail "unfolded: the greeting is still shown"
press "$dialog" Escape
wait_window_gone CSPSetup
expect_exit 0
[ -z "$(setup_command_lines csp)" ] || fail "the CSP setup program ran"
expect_not_installed signarel-1.1.0-x64
true

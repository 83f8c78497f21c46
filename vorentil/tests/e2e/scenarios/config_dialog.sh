# "-csp -selectDlg": after the question comes dialog 141, folded; "Опции" unfolds it (the button
# then reads "Скрыть"), and "Отмена" ends the program with 0 before anything is installed.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp

start_vorentil -csp -selectDlg
question=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$question" y
dialog=$(wait_window "CSPSetup") || exit 1
screenshot folded

# The buttons sit at dialog units (7,122) "Опции" and (147,122) "Отмена", 50 by 14. Dialog units
# become pixels by the dialog font's average character size; rather than compute it, go by the
# dialog's own client size: 204 by 143 units.
read -r width height < <(xdotool getwindowgeometry "$dialog" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$width" ] || fail "no geometry for the dialog"
at() { echo $(( $1 * width / 204 )) $(( $2 * height / 143 )); }
click "$dialog" $(at 32 129)
sleep 1
screenshot unfolded
# The two forms differ on screen: the choices replace the greeting, the button's label changes.
changed=$(compare -metric AE "$E2E_ARTIFACTS/$E2E_SCENARIO-folded.png" \
  "$E2E_ARTIFACTS/$E2E_SCENARIO-unfolded.png" null: 2>&1 >/dev/null)
awk -v n="$changed" 'BEGIN { exit !(n + 0 > 2000) }' || fail "the dialog did not unfold ($changed pixels changed)"
note "$changed pixels changed by unfolding"
click "$dialog" $(at 172 129)
wait_window_gone "CSPSetup"
expect_exit 0
[ -z "$(setup_command_lines csp)" ] || fail "the CSP setup program ran"
expect_not_installed signarel-1.1.0-x64
true

# The confirmation question in its four forms, each answered No (exit code 0, nothing installed),
# and the help text with every optional piece.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
screens_prefix
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp
put_setup ucsp

ask() {  # ask NAME ARGUMENTS...: the question of that run, captured, answered No
  local name=$1 id
  shift
  start_vorentil "$@"
  id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
  capture "$id" "Veltra ЭЦП Browser plug-in" "$name"
  press "$id" n
  expect_exit 0
}
ask question-plugin
ask question-csp -csp
ask question-ucsp -ucsp
ask question-csp-ucsp -csp -ucsp
[ -z "$(setup_command_lines csp)$(setup_command_lines ucsp)" ] || fail "a setup program ran"
expect_not_installed signarel-1.1.0-x64

start_vorentil -csp -ucsp -help
id=$(wait_window "Справка") || exit 1
capture "$id" "Справка" help
press "$id" Return
expect_exit 0
true

# "-csp" and "-ucsp" with setup programs that succeed: each is started from its subfolder with
# the installer arguments (quiet basic interface, a verbose log in TMP, the user's values), told
# not to reboot, the CSP first; then the plug-in is installed.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp
put_setup ucsp

run_vorentil -csp -ucsp -silent -CSPArgs PROP=1 -reinstall
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}'
tmp=${TMP_WIN//\\/\\\\}
check_command() {  # check_command FOLDER EXPECTED-REGEX
  local lines
  lines=$(setup_command_lines "$1")
  note "$1: $lines"
  [ "$(grep -c . <<<"$lines")" = 1 ] || fail "$1\\Setup.exe ran $(grep -c . <<<"$lines") times"
  grep -Eq "^$2\$" <<<"$lines" || fail "$1 command line: $lines"
}
check_command csp "csp\\\\Setup\.exe -args \"/qb /Lv! \"\"\"${tmp}\\\\csp_${stamp}\.log\"\"\" PROP=1 \" -noreboot -silent -reinstall"
check_command ucsp "ucsp\\\\Setup\.exe -args \"/qb /Lv! \"\"\"${tmp}\\\\ucsp_${stamp}\.log\"\"\" \" -noreboot -silent -reinstall"
# The sample setup program writes the log it is given, as an installer would.
expect_log_count csp 1
expect_log_count ucsp 1
expect_installed signarel-1.1.0-x64 1.1.0
true

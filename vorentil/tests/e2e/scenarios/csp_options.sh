# The CSP options an administrator passes: "-KC" and "-Lang" are accepted after "-csp" (the
# setup program's command line does not carry them), "-UCSPArgs" after "-ucsp" reaches the UCSP
# setup program inside its "-args" text, and a log switch of the user's replaces the program's.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp
put_setup ucsp

run_vorentil -csp -KC kc2 -Lang rus -ucsp -UCSPArgs '/L*v C:\dist\ucsp.log' -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
csp=$(setup_command_lines csp)
ucsp=$(setup_command_lines ucsp)
note "csp: $csp"
note "ucsp: $ucsp"
grep -Eq '^csp\\Setup\.exe -args "/qb /Lv! """.*\\csp_[0-9-]+\.log""" " -noreboot -silent$' <<<"$csp" ||
  fail "csp command line: $csp"
[ "$ucsp" = 'ucsp\Setup.exe -args "/qb /L*v C:\dist\ucsp.log " -noreboot -silent' ] ||
  fail "ucsp command line: $ucsp"
expect_log_count ucsp 0
expect_installed signarel-1.1.0-x64 1.1.0
true

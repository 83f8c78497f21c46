# install.cmd when the installation needs a restart (msiexec ends with 3010): vorentil.exe ends
# with 0 ("-norestart": Windows is not restarted) and leaves the reboot flag, which install.cmd
# turns into 3010, the code a deployment tool reads as "restart pending". The CSP setup
# programs run first, with the same "-silent".
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-reboot-x64
put_setup csp
put_setup ucsp

run_install_cmd -csp -ucsp
[ "$EXIT_CODE" = 3010 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.0.0-reboot-x64 1.0.0
reboot_flag_set || fail "the reboot flag is not set"
grep -q -- ' -noreboot -silent$' <<<"$(setup_command_lines csp)" ||
  fail "csp command line: $(setup_command_lines csp)"
[ -n "$(setup_command_lines ucsp)" ] || fail "ucsp\\Setup.exe did not run"
true

# install.cmd when the installation fails (msiexec ends with 1603: a folder on a drive that does
# not exist): vorentil.exe's code is passed on in full, and no restart is reported even though
# a flag from an earlier run is set.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
timeout 30 wine reg add 'HKCU\Software\NeedBstrReboot' /reg:32 /f >/dev/null 2>&1 ||
  fail "cannot set the reboot flag"

run_install_cmd -VavuvArgs "/qn INSTALLDIR=Q:\nowhere"
[ "$EXIT_CODE" = 1603 ] || fail "exit code $EXIT_CODE"
expect_not_installed signarel-1.1.0-x64
expect_log_count signarel-1.1.0-x64.msi 1
true

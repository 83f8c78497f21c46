# A log switch in "-VavuvArgs": msiexec writes the log the user named, and the program adds no
# log of its own.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64

run_vorentil -silent -VavuvArgs '/L*v C:\dist\own.log'
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ -s "$E2E_DIST/own.log" ] || fail "no log at C:\\dist\\own.log"
expect_log_count signarel-1.1.0-x64.msi 0
expect_installed signarel-1.1.0-x64 1.1.0
true

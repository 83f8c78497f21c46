# An older package meets a newer installed version. In an interactive run, after the question,
# message 150 says so under the caption "Обновление", nothing is installed and the run ends with
# the success text and exit code 0.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-x64
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "1.1.0: exit code $EXIT_CODE"

put_packages plugin signarel-1.0.0-x64
start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" y
id=$(wait_window "Обновление") || exit 1
screenshot newer-installed
press "$id" Return
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
screenshot done
press "$id" Return
wait_exit
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
expect_not_installed signarel-1.0.0-x64
expect_log_count signarel-1.0.0-x64.msi 0
true

# The same in a silent run: the older package is installed all the same. The sample package's
# upgrade table removes only older versions, so both versions are then installed side by side.
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "silent: exit code $EXIT_CODE"
expect_installed signarel-1.0.0-x64 1.0.0
expect_installed signarel-1.1.0-x64 1.1.0
true

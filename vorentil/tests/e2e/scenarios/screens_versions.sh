# The boxes of an interactive run around the installed version: the success text after a fresh
# installation; the "same version" question, answered No (exit code 1602, nothing runs); and
# the notice that a newer version is installed, after which the run still ends with success.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
screens_prefix
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64

start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" y
wait_window_gone "Veltra ЭЦП Browser plug-in"  # the next box has the same caption
id=$(wait_window "Veltra ЭЦП Browser plug-in" 120) || exit 1
capture "$id" "Veltra ЭЦП Browser plug-in" done-plugin
press "$id" Return
expect_exit 0
expect_installed signarel-1.1.0-x64 1.1.0
expect_log_count signarel-1.1.0-x64.msi 1

start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" y
id=$(wait_window "Обновление") || exit 1
capture "$id" "Обновление" same-version
press "$id" n
expect_exit 1602
expect_log_count signarel-1.1.0-x64.msi 1

put_packages plugin signarel-1.0.0-win32 signarel-1.0.0-x64
start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" y
id=$(wait_window "Обновление") || exit 1
capture "$id" "Обновление" newer-installed
press "$id" Return
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
press "$id" Return
expect_exit 0
expect_installed signarel-1.1.0-x64 1.1.0
expect_log_count signarel-1.0.0-x64.msi 0
true

# The failure boxes of interactive runs, each followed by the exit code it ends with:
#   a CSP setup program that fails (105 with its log; the run ends with its code);
#   msiexec fails (the plug-in failure 106 with msiexec's code and its log);
#   no plug-in package for this platform (139, then the plug-in failure 106 with 232);
#   a package that is no Windows Installer package (151, then 106);
#   a plug-in package that cannot be opened for the version comparison (133, then 106);
#   no temporary folder for the installer log (144, then 106).
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
screens_prefix
caption="Veltra ЭЦП Browser plug-in"

# answer_question ARGUMENTS...: starts a run and answers its confirmation Yes.
answer_question() {
  local id
  start_vorentil "$@"
  id=$(wait_window "$caption") || exit 1
  press "$id" y
  wait_window_gone "$caption"
}

# take_box TITLE NAME EXPECTED-TEXT: the next box of that title, captured and closed.
take_box() {
  local id
  id=$(wait_window "$1" 120) || exit 1
  capture "$id" "$1" "$2"
  grep -qF -- "$3" "$E2E_ARTIFACTS/screen-$2.txt" || fail "$2: $(cat "$E2E_ARTIFACTS/screen-$2.txt")"
  press "$id" Return
  wait_window_gone "$1"
}

put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp 1603
answer_question -csp
take_box "Ошибка" csp-failure 'возникла ошибка: 1603.\nInstall log: '
expect_exit 1603
rm -rf "$E2E_DIST/csp"

# msiexec fails (a folder on a drive that does not exist): its code, and the log it wrote.
answer_question -VavuvArgs "/qn INSTALLDIR=Q:\nowhere"
take_box "$caption" plugin-failure-log 'возникла ошибка: 1603.\nInstall log: '
expect_exit 1603
expect_log_count signarel-1.1.0-x64.msi 1
expect_not_installed signarel-1.1.0-x64

put_packages plugin signarel-1.1.0-win32
answer_question
take_box "Ошибка" no-package 'Невозможно найти msi-пакет.'
take_box "$caption" plugin-failure 'возникла ошибка: 232.\n'
expect_exit 232

rm -rf "$E2E_DIST/plugin"
mkdir -p "$E2E_DIST/plugin"
echo 'not a package' >"$E2E_DIST/plugin/signarel-1.1.0-x64.msi"
answer_question
take_box "Ошибка" no-product-code 'Невозможно найти ProductCode msi-пакета.'
take_box "$caption" plugin-failure-product-code 'возникла ошибка: '
wait_exit
[ "$EXIT_CODE" != 0 ] || fail "a broken package ended with 0"

put_packages plugin signarel-1.1.0-x64
run_vorentil -silent
[ "$EXIT_CODE" = 0 ] || fail "installation: exit code $EXIT_CODE"
# "a" comes before "plugin": the version comparison takes the first "signarel*.msi" it meets.
mkdir -p "$E2E_DIST/a"
echo 'not a package' >"$E2E_DIST/a/signarel-broken.msi"
answer_question
take_box "Ошибка" package-unreadable 'Невозможно открыть новый msi-пакет.'
take_box "$caption" plugin-failure-open 'возникла ошибка: '
wait_exit
[ "$EXIT_CODE" != 0 ] || fail "an unreadable package ended with 0"
rm -rf "$E2E_DIST/a"

# Without TMP the program cannot name the installer's log. Wine builds a program's environment
# from these registry values.
for key in 'HKCU\Environment' 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment'; do
  for name in TMP TEMP; do timeout 30 wine reg delete "$key" /v "$name" /f >/dev/null 2>&1; done
done
timeout 30 wineserver -w
[ "$(timeout 30 wine cmd /c 'echo %TMP%' 2>/dev/null | tr -d '\r')" = '%TMP%' ] ||
  fail "TMP is still set"
# The installed version again, with "-reinstall", so that the installer is to run.
answer_question -reinstall
take_box "Ошибка" no-tmp 'Невозможно узнать значение переменной окружения.'
take_box "$caption" plugin-failure-tmp 'возникла ошибка: '
wait_exit
[ "$EXIT_CODE" != 0 ] || fail "a run without TMP ended with 0"
true

# The confirmation question answered No: the program ends with 0 and installs nothing.
tmp=$(prefix_tmp)
[ -d "$tmp" ] || fail "no temporary folder ($tmp)"
logs_before=$(ls "$tmp"/*.log 2>/dev/null | wc -l)
start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
screenshot question
press "$id" n
expect_exit 0
logs_after=$(ls "$tmp"/*.log 2>/dev/null | wc -l)
[ "$logs_after" = "$logs_before" ] || fail "installer logs appeared in $tmp"
reg_key_exists 'HKCU\Software\NeedBstrReboot' && fail "the reboot flag was set"
timeout 30 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer\UserData' /s \
  2>/dev/null | grep -qi 'signarel' && fail "a product was installed"
true

# On a system older than Windows 2000 the program still starts, says why it will not install
# (message 116 under the caption 104) and ends with 6; with "-silent" it ends with 6 silently.
timeout 30 wine reg add 'HKCU\Software\Wine' /v Version /d nt40 /f >/dev/null 2>&1 ||
  fail "cannot set the Windows version"
start_vorentil
id=$(wait_window "Veltra ЭЦП Browser plug-in") || exit 1
screenshot refusal
press "$id" Return
expect_exit 6

start_vorentil -silent
expect_exit 6

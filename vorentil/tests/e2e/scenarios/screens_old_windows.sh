# The refusals of the operating-system check, as the user of an old system sees them: a system
# older than Windows 2000 (exit code 6), and Windows 2000, XP and Server 2003 without the service
# pack they need (exit codes 3, 4 and 5).
screens_prefix
caption="Veltra ЭЦП Browser plug-in"

refusal() {  # refusal NAME EXIT-CODE: the run's refusal captured, then its exit code
  local id
  start_vorentil
  id=$(wait_window "$caption") || exit 1
  capture "$id" "$caption" "$1"
  press "$id" Return
  expect_exit "$2"
}

timeout 30 wine reg add 'HKCU\Software\Wine' /v Version /d nt40 /f >/dev/null 2>&1 ||
  fail "cannot set the Windows version"
refusal os-too-old 6

# Without a version of its own, Wine reports what the registry says, service pack included.
timeout 30 wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1
system_version() {  # system_version MAJOR.MINOR BUILD SERVICE-PACK
  local nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion' csd=''
  [ "$3" = 0 ] || csd="Service Pack $3"
  timeout 30 wine reg add "$nt" /v CurrentVersion /d "$1" /f >/dev/null 2>&1 &&
    timeout 30 wine reg add "$nt" /v CurrentBuildNumber /d "$2" /f >/dev/null 2>&1 &&
    timeout 30 wine reg add "$nt" /v CSDVersion /d "$csd" /f >/dev/null 2>&1 &&
    timeout 30 wine reg add 'HKLM\System\CurrentControlSet\Control\Windows' /v CSDVersion \
      /t REG_DWORD /d $(($3 * 256)) /f >/dev/null 2>&1 || fail "cannot set the version $1 SP$3"
  timeout 30 wineserver -w
}
system_version 5.0 2195 3
refusal win2000-sp3 3
system_version 5.1 2600 1
refusal xp-sp1 4
system_version 5.2 3790 0
refusal server2003 5

source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.0.0-reboot-x64
note "no display run"
DISPLAY= start_vorentil
wait_exit
note "exit $EXIT_CODE"; cat "$RUN_OUTPUT"
product_state signarel-1.0.0-reboot-x64
reboot_flag_set && note "flag set" || note "flag not set"
timeout 30 wine reg delete 'HKCU\Software\NeedBstrReboot' /f >/dev/null 2>&1

note "install.cmd"
cp "$E2E_BUILD/vorentil/install.cmd" "$E2E_DIST/" || cp /work/wt/vorentil-deploy/vorentil/dist/install.cmd "$E2E_DIST/"
cp "$E2E_EXE" "$E2E_DIST/vorentil.exe"
put_packages plugin signarel-1.1.0-x64
(cd "$E2E_DIST/.." && timeout 60 wine "$E2E_PROGRAMS/waitexit.exe" cmd /c 'C:\dist\install.cmd' 2>&1 | tr -d '\r')
product_state signarel-1.1.0-x64

for L in 200 220 225 228 229 230 231 232 235 240 250; do
  segpath=""; total=7
  while [ $total -lt $L ]; do
    len=$((L - total - 1)); [ $len -gt 50 ] && len=50
    segpath="$segpath/$(head -c $len /dev/zero | tr '\0' d)"
    total=$((total + len + 1))
  done
  dir="$E2E_DIST$segpath"
  mkdir -p "$dir/plugin"
  cp "$FIXTURES/packages/signarel-1.1.0-x64.msi" "$dir/plugin/"
  cp "$E2E_EXE" "$dir/vorentil.exe"
  winp=$(win_path "$dir")
  out=$( (cd "$dir" && timeout 60 wine "$E2E_PROGRAMS/waitexit.exe" "$winp\\vorentil.exe" -silent -reinstall) 2>&1 | tr -d '\r' | tail -1)
  note "L=$L winlen=${#winp} -> $out"
  rm -rf "$E2E_DIST/d"*
done

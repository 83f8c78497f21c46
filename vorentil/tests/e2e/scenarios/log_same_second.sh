# Logs of another run in the same second: logs named for this second and the next minute and a
# half are in TMP already (as another run would have left them), so every name this run makes
# is taken. The run leaves those logs untouched and writes its own, numbered _2.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"
put_packages plugin signarel-1.1.0-win32 signarel-1.1.0-x64
put_setup csp

now=$(date +%s)  # Wine's local time is the host's: TZ is unset
for offset in $(seq -1 90); do
  stamp=$(date -d "@$((now + offset))" +%Y-%m-%d-%H-%M-%S)
  for name in csp signarel-1.1.0-x64.msi; do
    echo "log of the other run" >"$TMP_DIR/${name}_$stamp.log"
  done
done

run_vorentil -csp -silent
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
for name in csp signarel-1.1.0-x64.msi; do
  own=$(logs_named "$name" | grep '_2\.log$')
  [ "$(grep -c . <<<"$own")" = 1 ] || fail "$name: numbered logs: $own"
  note "$name: $own"
  for log in $(logs_named "$name" | grep -v '_2\.log$'); do
    [ "$(cat "$TMP_DIR/$log")" = "log of the other run" ] || fail "$log was overwritten"
  done
done
grep -q 'sample CSP setup: installation log' "$TMP_DIR/$(logs_named csp | grep '_2\.log$')" ||
  fail "the CSP setup program did not write the numbered log"
grep -aq 'Property(S): REBOOT = R' "$TMP_DIR/$(logs_named signarel-1.1.0-x64.msi | grep '_2\.log$')" ||
  fail "msiexec did not write the numbered log"
true

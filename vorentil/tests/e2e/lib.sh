# Helpers for the scenarios of run.sh. Every wait has a time limit; a helper that cannot do its
# job calls `fail`, which ends the scenario.

E2E_TIMEOUT=${E2E_TIMEOUT:-60}  # seconds for one program run

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

note() { echo "-- $*"; }

# The Windows form of a unix path inside the prefix.
win_path() { timeout 30 winepath -w "$1" 2>/dev/null; }

# Copies vorentil.exe into C:\dist and starts it there, through waitexit.exe, in the background:
#   start_vorentil [arguments...]
start_vorentil() {
  cp "$E2E_EXE" "$E2E_DIST/vorentil.exe"
  RUN_OUTPUT=$E2E_ARTIFACTS/$E2E_SCENARIO.run-$((++RUN_COUNT)).out
  note "start: vorentil.exe $*"
  (cd "$E2E_DIST" && exec timeout "$E2E_TIMEOUT" wine "$E2E_PROGRAMS/waitexit.exe" \
      'C:\dist\vorentil.exe' "$@") >"$RUN_OUTPUT" 2>&1 &
  RUN_PID=$!
}
RUN_COUNT=0

# Waits for the program started last (not from a subshell: only this shell can wait for it) and
# sets EXIT_CODE to its full exit code.
wait_exit() {
  wait "$RUN_PID"
  local status=$?
  EXIT_CODE=$(sed -n 's/^exit code: \([0-9]*\).*/\1/p' "$RUN_OUTPUT" | tr -d '\r' | tail -1)
  [ -n "$EXIT_CODE" ] || fail "no exit code (status $status): $(tr -d '\r' <"$RUN_OUTPUT" | tail -3)"
}

expect_exit() {
  wait_exit
  [ "$EXIT_CODE" = "$1" ] || fail "exit code $EXIT_CODE, expected $1"
  note "exit code $EXIT_CODE"
}

# Prints the id of the window whose title is exactly $1, waiting up to $2 seconds (default 30).
wait_window() {
  local title=$1 limit=${2:-30} id deadline=$((SECONDS + ${2:-30}))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      sleep 0.5  # let it paint
      echo "$id"
      return 0
    fi
    kill -0 "$RUN_PID" 2>/dev/null || break
    sleep 0.3
  done
  fail "no window \"$title\" within ${limit}s"
}

# Waits until no window has the title $1.
wait_window_gone() {
  local title=$1 deadline=$((SECONDS + ${2:-15}))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
    sleep 0.3
  done
  fail "window \"$title\" still open"
}

# Sends keys to a window: press <window-id> <key>...
press() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --delay 100 "$@"
}

# Clicks at a point given in pixels from the window's top-left corner.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# Saves the whole screen as $E2E_ARTIFACTS/<scenario>-<name>.png.
screenshot() {
  local file=$E2E_ARTIFACTS/$E2E_SCENARIO-$1.png
  import -window root "$file" || fail "screenshot $1"
  note "screenshot $file"
}

# The prefix's temporary folder (the "TMP" the programs see), as a unix path.
prefix_tmp() {
  local tmp
  tmp=$(timeout 30 wine cmd /c 'echo %TMP%' 2>/dev/null | tr -d '\r')
  timeout 30 winepath -u "$tmp" 2>/dev/null
}

# Whether a registry key exists: reg_key_exists 'HKCU\Software\NeedBstrReboot'
reg_key_exists() { timeout 30 wine reg query "$1" >/dev/null 2>&1; }

# Saves one window for the screens page: capture <window-id> <title> <name> writes
# $E2E_ARTIFACTS/screen-<name>.png (the window alone) and screen-<name>.txt (its texts as the
# program shows them, read back by wintext.exe).
capture() {
  local id=$1 title=$2 name=$3
  import -window "$id" "$E2E_ARTIFACTS/screen-$name.png" || fail "screenshot of $name"
  LC_ALL=C.UTF-8 timeout 30 wine "$E2E_PROGRAMS/wintext.exe" "$title" 2>/dev/null |
    tr -d '\r' >"$E2E_ARTIFACTS/screen-$name.txt"
  grep -q '^title: ' "$E2E_ARTIFACTS/screen-$name.txt" || fail "no texts of \"$title\" for $name"
  note "captured $name"
}

# Lets Wine draw the window frames itself (there is no window manager on the virtual display),
# so that captured windows show their title bars.
screens_prefix() {
  timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    fail "cannot set the X11 driver's Managed value"
}

# Helpers of the installation scenarios, sourced by them after lib.sh: the sample distribution
# (built once into the build folder), the installer's view of the prefix, the logs in its TMP
# folder and the reboot flag.
install_e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FIXTURES=$E2E_BUILD/e2e-fixtures
. "$install_e2e_dir/fixtures/products.sh"
bash "$install_e2e_dir/fixtures/build_fixtures.sh" "$FIXTURES" >/dev/null ||
  fail "cannot build the sample distribution"

# The prefix's TMP, as unix and Windows paths.
TMP_DIR=$(prefix_tmp)
[ -d "$TMP_DIR" ] || fail "no temporary folder ($TMP_DIR)"
TMP_WIN=$(timeout 30 wine cmd /c 'echo %TMP%' 2>/dev/null | tr -d '\r')

# put_packages FOLDER NAME...: C:\dist\FOLDER holds exactly the packages NAME (without ".msi").
put_packages() {
  local folder=$1 name
  shift
  rm -rf "${E2E_DIST:?}/$folder"
  mkdir -p "$E2E_DIST/$folder"
  for name in "$@"; do
    cp "$FIXTURES/packages/$name.msi" "$E2E_DIST/$folder/" || fail "no package $name"
  done
}

# put_setup FOLDER [EXIT_CODE]: the sample setup program in C:\dist\FOLDER, ending with
# EXIT_CODE (0 when not given). It records its command lines in C:\dist\FOLDER\cmdline.txt.
put_setup() {
  mkdir -p "$E2E_DIST/$1"
  cp "$FIXTURES/Setup.exe" "$E2E_DIST/$1/"
  if [ -n "${2:-}" ]; then echo "$2" >"$E2E_DIST/$1/exitcode.txt"; fi
}

# The command lines the setup program in C:\dist\FOLDER was started with, one a line.
setup_command_lines() { tr -d '\r' <"$E2E_DIST/$1/cmdline.txt" 2>/dev/null; }

# Runs vorentil.exe with the arguments and waits for its exit code (EXIT_CODE).
run_vorentil() {
  start_vorentil "$@"
  wait_exit
}

# product_state NAME: "state=N version=V feature=N" for the product code of the package NAME.
product_state() {
  timeout 30 wine "$FIXTURES/msiprobe.exe" product "$(product_code "$1")" 2>/dev/null | tr -d '\r'
}

# expect_installed NAME VERSION: installed (state 5), that version, feature BRWSIGN local (3).
expect_installed() {
  local state
  state=$(product_state "$1")
  [ "$state" = "state=5 version=$2 feature=3" ] || fail "$1: $state, expected installed $2"
  note "$1: $state"
}

# expect_not_installed NAME: the installer does not know the product (state -1).
expect_not_installed() {
  local state
  state=$(product_state "$1")
  [[ $state == state=-1* ]] || fail "$1: $state, expected not installed"
  note "$1: not installed"
}

# The installer logs in TMP named "<NAME>_<timestamp>.log" (or "<NAME>_<timestamp>_<n>.log",
# a later log of the same name and second), one a line.
logs_named() {
  local name=${1//./\\.}
  ls "$TMP_DIR" 2>/dev/null |
    grep -E "^${name}_[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}(_[0-9]+)?\.log$" || true
}

# expect_log_count NAME N: exactly N logs of that name in TMP.
expect_log_count() {
  local count
  count=$(logs_named "$1" | grep -c . || true)
  [ "$count" = "$2" ] || fail "$count logs named $1 in $TMP_DIR, expected $2: $(ls "$TMP_DIR")"
}

# The newest log of that name, as a unix path.
newest_log() { local log; log=$(logs_named "$1" | sort | tail -1); echo "$TMP_DIR/$log"; }

# Whether the reboot flag key exists in the 32-bit registry view.
reboot_flag_set() {
  timeout 30 wine reg query 'HKCU\Software\NeedBstrReboot' /reg:32 >/dev/null 2>&1
}

# run_install_cmd [ARGUMENTS...]: puts vorentil.exe and the build's install.cmd into
# INSTALL_DIR (a unix path in the prefix, default C:\dist), runs "cmd /c <that folder>\install.cmd
# ARGUMENTS" through Wine's cmd from C:\ (another folder), and sets EXIT_CODE to the full code.
run_install_cmd() {
  local dir=${INSTALL_DIR:-$E2E_DIST} script
  mkdir -p "$dir"
  cp "$E2E_EXE" "$dir/vorentil.exe"
  cp "$E2E_BUILD/vorentil/install.cmd" "$dir/install.cmd" || fail "no install.cmd in the build"
  script="$(LC_ALL=C.UTF-8 win_path "$dir")\\install.cmd"
  RUN_OUTPUT=$E2E_ARTIFACTS/$E2E_SCENARIO.run-$((++RUN_COUNT)).out
  note "start: cmd /c $script $*"
  (cd "$WINEPREFIX/drive_c" && LC_ALL=C.UTF-8 exec timeout "$E2E_TIMEOUT" \
      wine "$E2E_PROGRAMS/waitexit.exe" cmd /c "$script" "$@") >"$RUN_OUTPUT" 2>&1
  EXIT_CODE=$(sed -n 's/^exit code: \([0-9]*\).*/\1/p' "$RUN_OUTPUT" | tr -d '\r' | tail -1)
  [ -n "$EXIT_CODE" ] || fail "no exit code: $(tr -d '\r' <"$RUN_OUTPUT" | tail -3)"
  note "exit code $EXIT_CODE"
}

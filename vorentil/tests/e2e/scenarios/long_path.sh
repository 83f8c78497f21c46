# The longest distribution folder that works: the package's full path must stay below 260
# characters (MAX_PATH). With "signarel-1.1.0-x64.msi" in "plugin\" that is a folder of 229
# characters; one more, and the run ends with 206 (ERROR_FILENAME_EXCED_RANGE) before anything
# is installed.
source "$(dirname "${BASH_SOURCE[0]}")/../install_lib.sh"

# deep_folder LENGTH: a folder under C:\dist whose Windows path has LENGTH characters.
deep_folder() {
  local path=$E2E_DIST total=7 length
  while [ $total -lt "$1" ]; do
    length=$(($1 - total - 1))
    [ $length -gt 50 ] && length=50
    path="$path/$(head -c $length /dev/zero | tr '\0' d)"
    total=$((total + length + 1))
  done
  echo "$path"
}

# run_in LENGTH: vorentil.exe -silent in a distribution folder of that length.
run_in() {
  local folder
  folder=$(deep_folder "$1")
  mkdir -p "$folder/plugin"
  cp "$FIXTURES/packages/signarel-1.1.0-x64.msi" "$folder/plugin/"
  cp "$E2E_EXE" "$folder/vorentil.exe"
  local win
  win=$(win_path "$folder")
  [ ${#win} = "$1" ] || fail "folder of ${#win} characters, wanted $1"
  (cd "$folder" && exec timeout "$E2E_TIMEOUT" wine "$E2E_PROGRAMS/waitexit.exe" \
      "$win\\vorentil.exe" -silent) >"$E2E_ARTIFACTS/$E2E_SCENARIO-$1.out" 2>&1
  EXIT_CODE=$(sed -n 's/^exit code: \([0-9]*\).*/\1/p' "$E2E_ARTIFACTS/$E2E_SCENARIO-$1.out" |
    tr -d '\r' | tail -1)
  note "folder of $1 characters: exit code $EXIT_CODE"
  rm -rf "${E2E_DIST:?}/d"*
}

run_in 230
[ "$EXIT_CODE" = 206 ] || fail "230 characters: exit code $EXIT_CODE"
expect_not_installed signarel-1.1.0-x64
run_in 229
[ "$EXIT_CODE" = 0 ] || fail "229 characters: exit code $EXIT_CODE"
expect_installed signarel-1.1.0-x64 1.1.0
true

# The built .exe: PE32 GUI program, resources as the program needs them (version included),
# imports only from Windows system DLLs and only functions that Windows XP has, small enough for
# a bootstrapper.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=/usr/bin/python3
"$python" -c 'import pefile' 2>/dev/null || python=python3
# The version resource carries the project's version, as the build recorded it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $E2E_BUILD/CMakeCache.txt"
"$python" "$here/check_exe.py" "$E2E_EXE" "$here/xp_imports.txt" "$version" ||
  fail "the .exe does not pass its checks"

# The import check catches an import that is not on the list.
grep -v '^user32.dll MessageBoxW$' "$here/xp_imports.txt" >"$E2E_ARTIFACTS/imports-without-messagebox.txt"
unlisted=$("$python" "$here/check_exe.py" "$E2E_EXE" "$E2E_ARTIFACTS/imports-without-messagebox.txt")
grep -q 'user32.dll!MessageBoxW' <<<"$unlisted" || fail "the import check missed an unlisted function"

size=$(stat -c %s "$E2E_EXE")
note "vorentil.exe: $size bytes"
[ "$size" -lt 1048576 ] || fail "vorentil.exe is $size bytes"

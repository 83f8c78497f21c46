#!/usr/bin/env bash
# Shows that the build is reproducible: builds a target in build/<preset> and a second time from
# a copy of the tree in another folder, and compares the two files byte for byte.
#   bash scripts/reproducible.sh [preset:target:path ...]
# Without arguments it compares vorentil.exe (mingw-i686) and brennic.dll (mingw-x64); the path
# is relative to the preset's build folder. A difference is reported with its offsets and makes
# the script exit non-zero.
#
# The copy lives in build/reproduce/, inside the ccache base folder (CCACHE_BASEDIR, the tree
# unless set otherwise), so ccache sees the same paths relative to each build folder and serves
# the second build from the cache; only the resource compiler and the linker run again. The
# build itself keeps paths out of the binaries whether ccache is used or not.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -eq 0 ]; then
  set -- mingw-i686:vorentil:vorentil/vorentil.exe mingw-x64:brennic:brennic/brennic.dll
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

copy=$root/build/reproduce/src
rm -rf "$root/build/reproduce"
mkdir -p "$copy"
# The tree as it is: tracked files and new ones, nothing that git ignores (build folders).
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$copy"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$copy"
fi

# Prints the differing bytes of two files: offset (hex, from 0), byte in the first, in the second.
report_difference() {
  local first=$1 second=$2 count
  count=$(cmp -l "$first" "$second" 2>/dev/null | wc -l || true)
  echo "DIFFERENT: $first and $second ($count differing bytes; sizes $(stat -L -c %s "$first") and $(stat -L -c %s "$second"))"
  cmp -l "$first" "$second" 2>&1 | head -20 |
    awk '/^ *[0-9]/ { printf "  offset 0x%x: %s vs %s (octal)\n", $1 - 1, $2, $3; next } { print "  " $0 }'
}

build() {
  (cd "$1" && cmake --preset "$2" >/dev/null && cmake --build --preset "$2" -j "${JOBS:-2}" --target "$3" >/dev/null) ||
    { echo "building $3 of $2 in $1 failed" >&2; exit 1; }
}

status=0
for item in "$@"; do
  IFS=: read -r preset target path <<<"$item"
  [ -n "$path" ] || { echo "not preset:target:path: $item" >&2; exit 2; }
  first=$root/build/$preset/$path
  second=$copy/build/$preset/$path
  build "$root" "$preset" "$target"
  build "$copy" "$preset" "$target"
  if cmp -s "$first" "$second"; then
    echo "identical: $preset/$path ($(stat -L -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16))"
  else
    report_difference "$first" "$second"
    status=1
  fi
done
[ $status -eq 0 ] && rm -rf "$root/build/reproduce"
exit $status

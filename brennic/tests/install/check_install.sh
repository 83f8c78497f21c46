#!/usr/bin/env bash
# Installs the library from a build tree into a scratch prefix and builds two consumers against
# the installed tree only: a C++ program through find_package(brennic), a C program through
# pkg-config. Both must link, run, and find the library by its versioned SONAME; the library's
# rtGetVersion, the installed headers, brennic.pc and the CMake package give the build's project
# version.
#   check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt"; exit 1; }
# runs_with_version PROGRAM: runs it (with the installed library) and checks the version it reports.
runs_with_version() {
  local out
  out=$(LD_LIBRARY_PATH="$libdir" "$1") || { echo "$out"; echo "$1 failed"; exit 1; }
  echo "$out"
  grep -q "version $version\$" <<<"$out" || { echo "$1 does not report version $version"; exit 1; }
}

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libbrennic.so' | head -n 1)")
[ -n "$libdir" ] || { echo "no libbrennic.so installed"; exit 1; }

soname=$(readelf -d "$libdir/libbrennic.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
case "$soname" in
  libbrennic.so.[0-9]*) ;;
  *) echo "unexpected SONAME '$soname'"; exit 1 ;;
esac
[ -e "$libdir/$soname" ] || { echo "$soname not installed"; exit 1; }
for f in brennic/brennic.h brennic/asn1context.h brennic/rtversion.h; do
  [ -f "$prefix/include/$f" ] || { echo "header $f not installed"; exit 1; }
done

# find_package(brennic)
cmake -S "$here/consumer" -B "$work/cmake-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="${CXX:-c++}" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
runs_with_version "$work/cmake-consumer/consumer"

# pkg-config, from C
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pc_version=$(pkg-config --modversion brennic)
[ "$pc_version" = "$version" ] || { echo "brennic.pc has version '$pc_version', not $version"; exit 1; }
"${CC:-cc}" -std=c99 -Wall -Werror -DBRENNIC_EXPECTED_VERSION="\"$pc_version\"" -o "$work/pc-consumer" \
  "$here/consumer/consumer.c" $(pkg-config --cflags --libs brennic)
runs_with_version "$work/pc-consumer"
needed=$(readelf -d "$work/pc-consumer" | sed -n 's/.*Shared library: \[\(libbrennic[^]]*\)\]/\1/p')
[ "$needed" = "$soname" ] || { echo "consumer needs '$needed', expected '$soname'"; exit 1; }
echo "install tree OK: $soname, version $version, find_package and pkg-config consumers run"

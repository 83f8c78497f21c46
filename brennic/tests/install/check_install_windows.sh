#!/usr/bin/env bash
# The Windows form of check_install.sh: installs a mingw build into a scratch prefix and builds the
# same two consumers against the installed tree only, with the build's toolchain: the C++ one
# through find_package(brennic), the C one through pkg-config. Both must import brennic.dll, run
# under Wine with the installed bin/ as their only source of it, and report the build's project
# version (rtGetVersion, the headers, brennic.pc and the CMake package agree).
#   check_install_windows.sh BUILD_DIR WORK_DIR TOOLCHAIN_FILE RUNNER
set -euo pipefail
build=$1
work=$2
toolchain=$3
runner=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/brennic.dll lib/libbrennic.dll.a lib/cmake/brennic/brennicConfig.cmake \
  lib/pkgconfig/brennic.pc include/brennic/brennic.h include/brennic/asn1context.h \
  include/brennic/rtversion.h; do
  [ -f "$prefix/$f" ] || { echo "$f not installed"; exit 1; }
done
host=$(sed -n 's/^set(CMAKE_C_COMPILER \(.*\)-gcc)$/\1/p' "$toolchain")

# find_package(brennic), configured as docs/brennic.md tells a user to: the toolchain file and
# CMAKE_PREFIX_PATH, nothing else (the toolchain makes each prefix given a root of its search).
cmake -S "$here/consumer" -B "$work/cmake-consumer" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null

# pkg-config, from C
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
pc_version=$(pkg-config --modversion brennic)
[ "$pc_version" = "$version" ] || { echo "brennic.pc has version '$pc_version', not $version"; exit 1; }
flags=$(pkg-config --cflags --libs brennic)
"$host-gcc" -std=c99 -Wall -Werror -DBRENNIC_EXPECTED_VERSION="\"$pc_version\"" \
  -o "$work/pc-consumer.exe" "$here/consumer/consumer.c" $flags

bindir=$(printf 'Z:%s' "$prefix/bin" | tr / '\\')
for exe in "$work/cmake-consumer/consumer.exe" "$work/pc-consumer.exe"; do
  imports=$("$host-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  grep -qx 'brennic.dll' <<<"$imports" || {
    echo "$exe does not import brennic.dll"
    exit 1
  }
  out=$(WINEPATH="$bindir" "$runner" "$exe" | tr -d '\r') || { echo "$out"; echo "$exe failed"; exit 1; }
  echo "$out"
  grep -q "version $version\$" <<<"$out" || { echo "$exe does not report version $version"; exit 1; }
done
echo "install tree OK: brennic.dll, version $version, find_package and pkg-config consumers run under Wine"

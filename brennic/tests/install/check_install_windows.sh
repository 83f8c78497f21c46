#!/usr/bin/env bash
# The Windows form of check_install.sh: installs a mingw build into a scratch prefix and builds the
# same two consumers against the installed tree only, with the build's toolchain: the C++ one
# through find_package(brennic), the C one through pkg-config. Both must import brennic.dll and run
# under Wine with the installed bin/ as their only source of it.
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

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/brennic.dll lib/libbrennic.dll.a lib/cmake/brennic/brennicConfig.cmake \
  lib/pkgconfig/brennic.pc include/brennic/brennic.h include/brennic/asn1context.h; do
  [ -f "$prefix/$f" ] || { echo "$f not installed"; exit 1; }
done
host=$(sed -n 's/^set(CMAKE_C_COMPILER \(.*\)-gcc)$/\1/p' "$toolchain")

# find_package(brennic): the toolchain searches packages below its root only, and below the staging
# prefix, which is where a cross build's own packages are.
cmake -S "$here/consumer" -B "$work/cmake-consumer" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_STAGING_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null

# pkg-config, from C
flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs brennic)
"$host-gcc" -std=c99 -Wall -Werror -o "$work/pc-consumer.exe" "$here/consumer/consumer.c" $flags

bindir=$(printf 'Z:%s' "$prefix/bin" | tr / '\\')
for exe in "$work/cmake-consumer/consumer.exe" "$work/pc-consumer.exe"; do
  imports=$("$host-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  grep -qx 'brennic.dll' <<<"$imports" || {
    echo "$exe does not import brennic.dll"
    exit 1
  }
  WINEPATH="$bindir" "$runner" "$exe" | tr -d '\r'
done
echo "install tree OK: brennic.dll, find_package and pkg-config consumers run under Wine"

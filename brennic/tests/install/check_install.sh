#!/usr/bin/env bash
# Installs the library from a build tree into a scratch prefix and builds two consumers against
# the installed tree only: a C++ program through find_package(brennic), a C program through
# pkg-config. Both must link, run, and find the library by its versioned SONAME.
#   check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libbrennic.so' | head -n 1)")
[ -n "$libdir" ] || { echo "no libbrennic.so installed"; exit 1; }

soname=$(readelf -d "$libdir/libbrennic.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
case "$soname" in
  libbrennic.so.[0-9]*) ;;
  *) echo "unexpected SONAME '$soname'"; exit 1 ;;
esac
[ -e "$libdir/$soname" ] || { echo "$soname not installed"; exit 1; }
for f in brennic/brennic.h brennic/asn1context.h; do
  [ -f "$prefix/include/$f" ] || { echo "header $f not installed"; exit 1; }
done

# find_package(brennic)
cmake -S "$here/consumer" -B "$work/cmake-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="${CXX:-c++}" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/cmake-consumer/consumer"

# pkg-config, from C
export PKG_CONFIG_PATH="$libdir/pkgconfig"
"${CC:-cc}" -std=c99 -Wall -Werror -o "$work/pc-consumer" "$here/consumer/consumer.c" \
  $(pkg-config --cflags --libs brennic)
LD_LIBRARY_PATH="$libdir" "$work/pc-consumer"
needed=$(readelf -d "$work/pc-consumer" | sed -n 's/.*Shared library: \[\(libbrennic[^]]*\)\]/\1/p')
[ "$needed" = "$soname" ] || { echo "consumer needs '$needed', expected '$soname'"; exit 1; }
echo "install tree OK: $soname, find_package and pkg-config consumers run"

#!/usr/bin/env bash
# The main job: builds everything, runs the library's example program and installs the sample
# plug-in package with vorentil.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-2}
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
cmake --preset mingw-x64 >/dev/null
cmake --build --preset mingw-x64 -j "$jobs"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"

echo "== vorentil.exe =="
ls -l build/mingw-i686/vorentil/vorentil.exe
# Its resources and imports read back from the file (python3-pefile is Debian's).
/usr/bin/python3 vorentil/tests/e2e/check_exe.py build/mingw-i686/vorentil/vorentil.exe \
  vorentil/tests/e2e/xp_imports.txt

echo "== brennic example =="
build/linux/brennic/brennic_example

echo "== brennic_certinfo: the system's CA bundle =="
build/linux/brennic/tools/certinfo/brennic_certinfo --summary /etc/ssl/certs/ca-certificates.crt

echo "== vorentil: installing the sample plug-in under Wine =="
bash scripts/demo_vorentil.sh build/mingw-i686

#!/usr/bin/env bash
# Runs a Windows program under Wine; the cross presets give it to ctest as the emulator. The
# caller prepares the prefix and names it in WINEPREFIX (scripts/test.sh makes a fresh one), so a
# test never starts a prefix of its own or touches ~/.wine.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-run.sh: WINEPREFIX must name a prepared Wine prefix" >&2
  exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"

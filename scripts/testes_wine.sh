#!/usr/bin/env bash
# Runs the Windows build's test suite (cmake --preset windows && cmake
# --build --preset windows) under wine, in a wine prefix of the build's own.
# One wineserver serves the whole run: started to stay (-p) and warmed by
# one program before ctest. Without it each test would start wine's helper
# processes anew, and they hold ctest's pipes open for seconds after the
# test ends. A wineserver started here is stopped at the end; one already
# serving the prefix is used and left running. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
wine cmd /c exit
ctest --preset windows -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Runs the Windows build's test suite (cmake --preset windows && cmake
# --build --preset windows) under wine, in a wine prefix of the build's own.
# One wineserver serves the whole run: started to stay (-p) and warmed by
# one program before ctest. Without it each test would start wine's helper
# processes anew, and they hold ctest's pipes open for seconds after the
# test ends. The wineserver is stopped at the end. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit
ctest --preset windows -j "$(nproc)" "$@"

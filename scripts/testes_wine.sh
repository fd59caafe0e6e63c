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

# Each test program lists its tests under wine when ctest first reads the
# suite (the lists are kept until the program is built anew). Rarely, wine
# fails to start a program at all: status 1 and no output, from a program
# that lists its tests every other time. So the lists are taken first, alone
# (ctest -N), up to three times; each try makes only the lists still
# missing. A program that cannot list its tests three times running fails
# here with ctest's report.
for intento in 1 2 3; do
  if ctest --preset windows -N >/dev/null 2>"$WINEPREFIX/listas.err"; then
    break
  fi
  if [ "$intento" = 3 ]; then
    cat "$WINEPREFIX/listas.err" >&2
    exit 1
  fi
  echo "listing the tests under wine failed (try $intento of 3); trying again:" >&2
  grep -A3 'Error running test executable' "$WINEPREFIX/listas.err" >&2 || true
done
# A test that fails under wine runs once more, and passes only if that run
# passes. Wine has also failed inside a test, rarely and never twice in a
# row: a death test whose parent process ended with no word after starting
# its children, and a report of the machine's memory that gave zero. The
# same tests run natively three times over (release, AddressSanitizer,
# ThreadSanitizer) with no second chance, and a test that fails both times
# here still fails the stage; ctest names every test that needed the
# second run.
ctest --preset windows -j "$(nproc)" --repeat until-pass:2 "$@"

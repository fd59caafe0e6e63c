#!/usr/bin/env bash
# Builds calor2d and its tools, then runs calor2d on a scratch copy of the
# example in examples/ and shows the end of its listing. It needs the build
# packages alone (the tests are built once ./testes.sh has brought theirs).
set -euo pipefail
cd "$(dirname "$0")"
scripts/preparar.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
pasta=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-exemplo.XXXXXX")
cp -r examples/. "$pasta"/
echo "running calor2d in $pasta"
# calor2d hands its files to the editor through COMSPEC; here the hand-off
# does nothing, so the example runs through without anyone at the keyboard
# (tools/usuario/editor.sh opens them in $VISUAL or $EDITOR instead).
(cd "$pasta" && COMSPEC="$(command -v true)" "$OLDPWD"/build/calor2d)
# The listing's base name is the first word of the run data file's line 2.
listagem="$pasta/$(sed -n '2{s/^[[:space:]]*//;s/[[:space:]].*//;p;}' "$pasta"/dados_poisson.txt).txt"
echo "listing: $listagem"
tail -n 2 "$listagem" | iconv -f WINDOWS-1252 -t UTF-8
echo "judge the run (iteration error, mesh check, .vts, CSV and maps in $pasta/campo):"
echo "  build/tools/programas/campo/calor2d-campo --pasta $pasta"

#!/usr/bin/env bash
# Builds calor2d and runs it on a scratch copy of the example in examples/.
set -euo pipefail
cd "$(dirname "$0")"
tools/preparar.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target calor2d
pasta=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-exemplo.XXXXXX")
cp -r examples/. "$pasta"/
echo "running calor2d in $pasta"
(cd "$pasta" && "$OLDPWD"/build/calor2d)
listagem=$(ls -t "$pasta"/*.txt | head -1)
echo "listing: $listagem"
tail -n 3 "$listagem"

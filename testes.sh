#!/usr/bin/env bash
# Builds calor2d with its tools and runs every test but the long ones (label
# "longo", which CI runs: ctest --test-dir build -L longo). The build is the
# preset "release" of CMakePresets.json, in build/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/preparar.sh testes
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

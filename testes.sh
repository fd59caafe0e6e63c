#!/usr/bin/env bash
# Builds calor2d with its tools and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/preparar.sh testes
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

#!/usr/bin/env bash
# Builds calor2d with its tools and runs every test but the long ones (label
# "longo", which CI runs: ctest --test-dir build -L longo).
set -euo pipefail
cd "$(dirname "$0")"
tools/preparar.sh testes
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALOR2D_TESTS=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" -LE longo

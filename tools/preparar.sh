#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and
# test calor2d. Does nothing when everything is there.
set -euo pipefail
pacotes=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  clang libclang-rt-14-dev)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
echo "installing: ${faltam[*]}" >&2
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq "${faltam[@]}" >/dev/null

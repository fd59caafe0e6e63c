#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and
# test calor2d. Does nothing when everything is there.
set -euo pipefail
pacotes=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libeigen3-dev gnuplot-nox
  clang libclang-rt-14-dev libmpfr-dev)
# Wanted but not needed: ParaView's reader for the test that reads back the
# study's .vts files. Where it cannot be installed that test is skipped.
opcionais=(python3-vtk9)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || faltam+=("$p")
done
faltam_opcionais=()
for p in "${opcionais[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || faltam_opcionais+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && [ ${#faltam_opcionais[@]} -eq 0 ] && exit 0
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
if [ ${#faltam[@]} -gt 0 ]; then
  echo "installing: ${faltam[*]}" >&2
  $sudo_ apt-get install -y -qq "${faltam[@]}" >/dev/null
fi
for p in "${faltam_opcionais[@]}"; do
  echo "installing: $p" >&2
  $sudo_ apt-get install -y -qq "$p" >/dev/null ||
    echo "could not install $p: the test that needs it will be skipped" >&2
done

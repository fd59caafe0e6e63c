#!/usr/bin/env bash
# Installs, from Debian's packages, what this machine lacks for the command
# at hand, and nothing more. Does nothing when everything is there.
#
#   scripts/preparar.sh                        building calor2d and its tools (./exemplo.sh)
#   scripts/preparar.sh testes                 and running the tests (./testes.sh)
#   scripts/preparar.sh testes fuzzing pacote  and the fuzzers and the Debian package (lintian too)
#   scripts/preparar.sh windows                cross-building for Windows and testing under wine
#                                              (.ci/run asks for all four)
#
# The sanitizer builds of .ci/run need nothing beyond g++.
set -euo pipefail

compilar=(g++ cmake ninja-build libcli11-dev libeigen3-dev)
# PETSc (with hypre and OpenMPI, whose mpirun runs the judges over several
# processes) for the judges' large systems and their tests; without it
# they solve every system by sparse LU and those tests skip.
testes=(libgtest-dev libgmock-dev libbenchmark-dev gnuplot-nox libmpfr-dev libpetsc-real-dev openmpi-bin)
fuzzing=(clang libclang-rt-14-dev)
# dpkg-dev makes the Debian package, lintian checks it.
pacote=(dpkg-dev lintian)
# GoogleTest for the Windows build is built from the sources of Debian's
# googletest package.
windows=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# Wanted but not needed by the tests: ParaView's reader for the test that
# reads back the study's .vts files. Where it cannot be installed that test
# is skipped.
opcionais=()

pacotes=("${compilar[@]}")
for grupo in "$@"; do
  case "$grupo" in
    testes) pacotes+=("${testes[@]}"); opcionais+=(python3-vtk9) ;;
    fuzzing) pacotes+=("${fuzzing[@]}") ;;
    pacote) pacotes+=("${pacote[@]}") ;;
    windows) pacotes+=("${windows[@]}") ;;
    *) echo "scripts/preparar.sh: unknown group \"$grupo\" - expected testes, fuzzing, pacote or windows" >&2; exit 1 ;;
  esac
done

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

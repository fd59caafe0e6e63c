#!/usr/bin/env bash
# cmake --install into a scratch prefix gives every program, answering
# --version with the project's version, a man page for each, and the README
# with the example under share/doc/calor2d.
# Arguments: the cmake program, the build folder, the project's version.
set -euo pipefail
cmake=$1 construcao=$2 versao=$3
prefixo=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-instalacao.XXXXXX")
trap 'rm -rf "$prefixo"' EXIT
"$cmake" --install "$construcao" --prefix "$prefixo" >/dev/null
falhou=0
falta() { echo "missing from the installation: $1" >&2; falhou=1; }
for programa in calor2d calor2d-malha calor2d-estudo calor2d-campo; do
  if [ ! -x "$prefixo/bin/$programa" ]; then falta "bin/$programa"; continue; fi
  resposta=$("$prefixo/bin/$programa" --version)
  [ "$resposta" = "$programa $versao" ] || { echo "$programa --version: \"$resposta\"" >&2; falhou=1; }
  pagina=$prefixo/share/man/man1/$programa.1
  if [ -f "$pagina" ]; then
    grep -q "^\.TH .*\"calor2d $versao\"" "$pagina" || { echo "$pagina: no version $versao" >&2; falhou=1; }
  else
    falta "share/man/man1/$programa.1"
  fi
done
for arquivo in README.md docs/estudo_problema2_tipo2.png examples/dados_poisson.txt examples/malha.txt \
  examples/malha_vert_fict.txt examples/malha_cent_fict.txt; do
  [ -f "$prefixo/share/doc/calor2d/$arquivo" ] || falta "share/doc/calor2d/$arquivo"
done
exit "$falhou"

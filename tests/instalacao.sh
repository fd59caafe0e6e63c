#!/usr/bin/env bash
# cmake --install into a scratch prefix gives every program, answering
# --version with the project's version, calor2d-editor, a compressed man
# page for each naming the README and calor2d-editor where that prefix puts
# them, and the README with the example, the copyright and the changelog
# under share/doc/calor2d.
# Arguments: the cmake program, the build folder, the project's version.
set -euo pipefail
cmake=$1 construcao=$2 versao=$3
prefixo=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-instalacao.XXXXXX")
trap 'rm -rf "$prefixo"' EXIT
"$cmake" --install "$construcao" --prefix "$prefixo" >/dev/null
falhou=0
falta() { echo "missing from the installation: $1" >&2; falhou=1; }
errado() { echo "$1" >&2; falhou=1; }
doc=$prefixo/share/doc/calor2d
for programa in calor2d calor2d-malha calor2d-estudo calor2d-campo calor2d-editor; do
  if [ ! -x "$prefixo/bin/$programa" ]; then falta "bin/$programa"; continue; fi
  if [ "$programa" != calor2d-editor ]; then
    resposta=$("$prefixo/bin/$programa" --version)
    [ "$resposta" = "$programa $versao" ] || errado "$programa --version: \"$resposta\""
  fi
  pagina=$prefixo/share/man/man1/$programa.1.gz
  if [ ! -f "$pagina" ]; then falta "share/man/man1/$programa.1.gz"; continue; fi
  texto=$(gzip -dc "$pagina")
  grep -q "^\.TH .*\"calor2d $versao\"" <<<"$texto" || errado "$pagina: no version $versao"
  grep -qF "$doc/README.md" <<<"$texto" || errado "$pagina: does not name $doc/README.md"
  # Every page names every other program in its SEE ALSO.
  vizinhos=$(sed -n '/^\.SH SEE ALSO/,$p' <<<"$texto")
  for outro in calor2d calor2d-malha calor2d-estudo calor2d-campo; do
    [ "$outro" = "$programa" ] || grep -q "^\.BR $outro (1)" <<<"$vizinhos" || errado "$pagina: SEE ALSO lacks $outro"
  done
done
gzip -dc "$prefixo/share/man/man1/calor2d.1.gz" | grep -qF "COMSPEC=$prefixo/bin/calor2d-editor" ||
  errado "calor2d.1: does not name $prefixo/bin/calor2d-editor"
for arquivo in README.md copyright changelog.gz docs/estudo_problema2_tipo2.png examples/dados_poisson.txt \
  examples/malha.txt examples/malha_vert_fict.txt examples/malha_cent_fict.txt; do
  [ -f "$doc/$arquivo" ] || falta "share/doc/calor2d/$arquivo"
done
# The installed editor shim opens what calor2d hands it, quotes taken away.
aberto=$(VISUAL=echo "$prefixo/bin/calor2d-editor" /c 'notepad "P&D.txt"')
[ "$aberto" = "P&D.txt" ] || errado "calor2d-editor /c 'notepad \"P&D.txt\"' opened \"$aberto\""
exit "$falhou"

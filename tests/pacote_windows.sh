#!/usr/bin/env bash
# cpack -G ZIP in the Windows build gives calor2d-<version>-win64.zip: one
# folder holding the four programs, the README and the example; each
# program imports the system's own DLLs only (the runtime libraries are
# linked in).
# Arguments: the cpack program, the build folder, the project's version,
# objdump for the Windows programs.
set -euo pipefail
cpack=$1 construcao=$2 versao=$3 objdump=$4
saida=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-pacote.XXXXXX")
trap 'rm -rf "$saida"' EXIT
"$cpack" --config "$construcao/CPackConfig.cmake" -G ZIP -B "$saida" >/dev/null
zip=$saida/calor2d-$versao-win64.zip
[ -f "$zip" ] || { echo "cpack made no $zip" >&2; exit 1; }
pasta=calor2d-$versao-win64
esperado=$(printf '%s\n' "$pasta/README.md" "$pasta/calor2d-campo.exe" "$pasta/calor2d-estudo.exe" "$pasta/calor2d-malha.exe" \
  "$pasta/calor2d.exe" "$pasta/examples/dados_poisson.txt" "$pasta/examples/malha.txt" \
  "$pasta/examples/malha_cent_fict.txt" "$pasta/examples/malha_vert_fict.txt")
obtido=$(cd "$saida" && cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$obtido" != "$esperado" ]; then
  echo "$zip holds:" >&2
  echo "$obtido" >&2
  echo "expected:" >&2
  echo "$esperado" >&2
  exit 1
fi
(cd "$saida" && cmake -E tar xf "$zip")
falhou=0
for programa in calor2d calor2d-malha calor2d-estudo calor2d-campo; do
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) echo "$programa.exe imports $dll, which is not a system DLL" >&2; falhou=1 ;;
    esac
  done < <("$objdump" -p "$saida/$pasta/$programa.exe" | sed -n 's/^\s*DLL Name: //p')
done
exit "$falhou"

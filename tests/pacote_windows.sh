#!/usr/bin/env bash
# cpack -G ZIP in the Windows build gives calor2d-<version>-win64.zip: one
# folder holding the four programs, README-Windows.txt (what to do first,
# with Windows' line ends), the README with its pictures and the example;
# each program imports the system's own DLLs only (the runtime libraries
# are linked in) and carries the version information and the application
# manifest (long paths, the supported systems).
# Arguments: the cpack program, the build folder, the project's version,
# objdump and windres for the Windows programs.
set -euo pipefail
cpack=$1 construcao=$2 versao=$3 objdump=$4 windres=$5
saida=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-pacote.XXXXXX")
trap 'rm -rf "$saida"' EXIT
"$cpack" --config "$construcao/CPackConfig.cmake" -G ZIP -B "$saida" >/dev/null
zip=$saida/calor2d-$versao-win64.zip
[ -f "$zip" ] || { echo "cpack made no $zip" >&2; exit 1; }
pasta=calor2d-$versao-win64
esperado=$(printf '%s\n' "$pasta/README-Windows.txt" "$pasta/README.md" "$pasta/calor2d-campo.exe" "$pasta/calor2d-estudo.exe" "$pasta/calor2d-malha.exe" \
  "$pasta/calor2d.exe" "$pasta/docs/campo_problema2_96x32.png" "$pasta/docs/estudo_problema2_tipo2.png" \
  "$pasta/examples/dados_poisson.txt" "$pasta/examples/malha.txt" \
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
leia=$saida/$pasta/README-Windows.txt
if grep -qv $'\r$' "$leia" || ! head -n 1 "$leia" | grep -q "^calor2d $versao for Windows"; then
  echo "README-Windows.txt: not CR LF throughout, or its first line does not name calor2d $versao" >&2
  falhou=1
fi
for programa in calor2d calor2d-malha calor2d-estudo calor2d-campo; do
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) echo "$programa.exe imports $dll, which is not a system DLL" >&2; falhou=1 ;;
    esac
  done < <("$objdump" -p "$saida/$pasta/$programa.exe" | sed -n 's/^\s*DLL Name: //p')
  # The resources as windres reads them back from the program.
  recursos=$("$windres" -J coff -O rc -i "$saida/$pasta/$programa.exe")
  for esperado in "VALUE \"ProductName\", \"calor2d\"" "VALUE \"ProductVersion\", \"$versao\"" \
    "VALUE \"OriginalFilename\", \"$programa.exe\"" "FILEVERSION ${versao//./, }, 0"; do
    grep -qF "$esperado" <<<"$recursos" || { echo "$programa.exe: no $esperado in its version information" >&2; falhou=1; }
  done
  # The manifest: long paths, and Windows 10 and 11 among the supported
  # systems.
  for esperado in '1 24 /* RT_MANIFEST */' '<longPathAware' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    grep -qF "$esperado" <<<"$recursos" || { echo "$programa.exe: no $esperado in its manifest" >&2; falhou=1; }
  done
done
exit "$falhou"

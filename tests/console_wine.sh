#!/usr/bin/env bash
# calor2d.exe under wine in a pseudo-terminal, where wine's console stands
# for a console window, with a run that fails on a mesh named malha_ção
# (Windows-1252 bytes in the run data file):
#   - started alone in its console, as a double click starts it: the report
#     shows the name right (the console's wide-character call; the console's
#     code page, 437 here, would show the bytes as "malha_τπo"), then the run
#     waits for Enter before it ends with status 1;
#   - started by cmd.exe, which shares the console: the same report, and the
#     run ends without waiting;
#   - standard error redirected to a file: the file holds the report's 8-bit
#     bytes, and the run does not wait.
# Exits 77, which the suite counts as a skip, without script (util-linux).
# Arguments: wine, calor2d.exe.
set -euo pipefail
wine=$1 calor2d=$2
command -v script >/dev/null || { echo "script (util-linux) is not installed" >&2; exit 77; }
pasta=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-console.XXXXXX")
em_curso=""
trap '[ -z "$em_curso" ] || kill "$em_curso" 2>/dev/null || true; rm -rf "$pasta"' EXIT
cd "$pasta"
printf 'malha_\xe7\xe3o\r\nsaida\r\n2\r\n10\r\n1\r\n0\r\n0\r\n' >dados_poisson.txt
# No editor: the hand-off fails to start and the run goes on.
export COMSPEC=nenhum_interpretador.exe LANG=C.UTF-8
nome=$(printf 'READ(malha_\xc3\xa7\xc3\xa3o.txt)')  # as the terminal shows it, in UTF-8
aviso='Press Enter to close this window.'
falhou=0
errado() { echo "$1" >&2; falhou=1; }

# 1. A console of its own. Enter is typed only once the prompt shows, while
#    the run is still there.
rm -f malha_*
mkfifo teclado
script -qec "$wine $calor2d" /dev/null <teclado >tela1 2>&1 &
em_curso=$!
exec 3>teclado
for _ in $(seq 1200); do
  grep -qF "$aviso" tela1 && break
  kill -0 "$em_curso" 2>/dev/null || break
  sleep 0.1
done
if grep -qF "$aviso" tela1 && kill -0 "$em_curso" 2>/dev/null; then
  printf '\r' >&3
else
  errado "alone in its console: no \"$aviso\", or the run did not wait"
fi
exec 3>&-
estado=0
wait "$em_curso" || estado=$?
em_curso=""
[ "$estado" -eq 1 ] || errado "alone in its console: exit status $estado, expected 1"
grep -qF "$nome" tela1 || errado "alone in its console: the report does not show $nome"

# 2. A console shared with cmd.exe.
rm -f malha_*
estado=0
export CALOR2D_JANELA="Z:${calor2d//\//\\}"  # the Windows path, for cmd.exe
timeout 300 script -qec "$wine cmd /c \"\$CALOR2D_JANELA\"" /dev/null </dev/null >tela2 2>&1 || estado=$?
[ "$estado" -eq 1 ] || errado "under cmd.exe: exit status $estado, expected 1"
grep -qF "$nome" tela2 || errado "under cmd.exe: the report does not show $nome"
! grep -qF "$aviso" tela2 || errado "under cmd.exe: the run asked for Enter"

# 3. Standard error to a file.
rm -f malha_*
estado=0
timeout 300 script -qec "$wine $calor2d 2>erro.txt" /dev/null </dev/null >tela3 2>&1 || estado=$?
[ "$estado" -eq 1 ] || errado "standard error to a file: exit status $estado, expected 1"
grep -qF "$(printf 'READ(malha_\xe7\xe3o.txt)')" erro.txt || errado "standard error to a file: not the 8-bit name"
! grep -qF "$aviso" tela3 erro.txt || errado "standard error to a file: the run asked for Enter"

if [ "$falhou" -ne 0 ]; then
  for t in tela1 tela2 tela3 erro.txt; do
    echo "--- $t:" >&2
    od -c "$t" | head -30 >&2
  done
fi
exit "$falhou"

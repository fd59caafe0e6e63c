#!/bin/sh
# Stands in for the Windows command interpreter when calor2d runs on Linux.
# calor2d hands a file to the text editor by starting "$COMSPEC /c notepad
# <file>" and waiting for it; this opens <file> in $VISUAL, or else $EDITOR,
# and returns when the editor is closed. With neither set it does nothing.
# A name that holds one of cmd.exe's operators (& | < > ^ ( )) comes between
# double quotes, which are not part of it.
#
#   COMSPEC=/path/to/calor2d/tools/usuario/editor.sh /path/to/calor2d/build/calor2d
#
# Installed as calor2d-editor (COMSPEC=calor2d-editor calor2d); its
# messages carry the name it was started by.
if [ "$#" -ne 2 ] || [ "$1" != /c ]; then
  echo "${0##*/}: expected the two arguments /c and \"notepad <file>\"" >&2
  exit 1
fi
case $2 in
  'notepad "'*'"')
    arquivo=${2#notepad \"}
    arquivo=${arquivo%\"}
    ;;
  "notepad "*) arquivo=${2#notepad } ;;
  *)
    echo "${0##*/}: expected the command \"notepad <file>\", found \"$2\"" >&2
    exit 1
    ;;
esac
editor=${VISUAL:-${EDITOR:-}}
[ -n "$editor" ] || exit 0
# The editor setting may carry options ("code --wait"): split it into words,
# but keep the file name whole.
exec $editor "$arquivo"

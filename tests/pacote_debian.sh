#!/usr/bin/env bash
# cpack -G DEB of the release build gives calor2d_<version>_amd64.deb: its
# Version is the project's, its calor2d (unpacked into a scratch root)
# answers --version with it, and lintian finds no error and no warning in
# it (informational notes pass). Exits 77, which the suite counts as a
# skip, where lintian is not installed (scripts/preparar.sh pacote installs
# it); .ci/run calls this script itself, so there a missing lintian fails.
# Arguments: the cpack program, the build folder, the project's version.
set -euo pipefail
cpack=$1 construcao=$2 versao=$3
if ! command -v lintian >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "lintian or dpkg-deb is not installed (scripts/preparar.sh pacote installs them)" >&2
  exit 77
fi
saida=$(mktemp -d "${TMPDIR:-/tmp}/calor2d-deb.XXXXXX")
trap 'rm -rf "$saida"' EXIT
"$cpack" --config "$construcao/CPackConfig.cmake" -G DEB -B "$saida" >/dev/null
deb=$saida/calor2d_${versao}_amd64.deb
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }
mkdir "$saida/raiz"
dpkg-deb -x "$deb" "$saida/raiz"
obtido=$("$saida/raiz/usr/bin/calor2d" --version)
if [ "$obtido" != "calor2d $versao" ] || [ "$(dpkg-deb -f "$deb" Version)" != "$versao" ]; then
  echo "$deb: calor2d --version says \"$obtido\", expected \"calor2d $versao\"" >&2
  exit 1
fi
lintian --fail-on error,warning "$deb"

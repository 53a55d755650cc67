#!/bin/sh
# Installs what `make windows-test` and `make windows-package` need when it
# is missing: the MinGW-w64 cross compiler (POSIX threads flavour), its
# binutils (dlltool, objdump) and Wine.  Debian packages; root only.
set -e
need=""
command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || need="$need g++-mingw-w64-x86-64-posix"
command -v x86_64-w64-mingw32-dlltool >/dev/null 2>&1 &&
  command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1 || need="$need binutils-mingw-w64-x86-64"
[ -n "$(sh "$(dirname "$0")/wine.sh" --which 2>/dev/null)" ] || need="$need wine64"
[ -z "$need" ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "missing Debian packages:$need (install them as root)" >&2
  exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need

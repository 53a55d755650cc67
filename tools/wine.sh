#!/bin/sh
# Runs a Windows program under Wine with no display, in the prefix named by
# WINEPREFIX (created on first use), quietly.  `wine.sh --which` prints the
# Wine binary found, or nothing.
wine=""
for candidate in wine64 wine /usr/lib/wine/wine64; do
  if command -v "$candidate" >/dev/null 2>&1; then wine=$(command -v "$candidate"); break; fi
done
if [ "$1" = "--which" ]; then echo "$wine"; exit 0; fi
if [ -z "$wine" ]; then echo "Wine is not installed" >&2; exit 1; fi
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
fi
# The server of this prefix is ended when the program has run so that no
# process is left behind.
"$wine" "$@"
status=$?
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
[ -n "$wineserver" ] && "$wineserver" -k 2>/dev/null
exit $status

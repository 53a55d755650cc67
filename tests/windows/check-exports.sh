#!/bin/sh
# Checks the export table of the cross-built RInvokeVorn.dll: R's load and
# unload hooks, every entry point of src/registry/entries.def, the loader's
# LoadLib, InitializeFP, FreeLib and pLib, and the entry table (one
# pointer per function of src/backend/functions.def).  Prints what it
# found, or what is missing and fails.
#   sh check-exports.sh DLL SRC
set -e
dll=$1
src=$2
tool=x86_64-w64-mingw32-
tmp=${TMPDIR:-/tmp}/vorn-exports.$$
trap 'rm -f "$tmp".*' 0

# The names, from the lists themselves by the preprocessor.
names() {
  "${tool}gcc" -E -P -x c -I"$src" - | tr -s ' \t' '\n\n' | grep -v '^$'
}
printf '#define VORN_C_ENTRY(entry, params) entry\n#define VORN_CALL_ENTRY(entry, params) entry\n#include "registry/entries.def"\n' |
  names > "$tmp.entries"
printf '#define VORN_FN(ret, name, params) name\n#include "backend/functions.def"\n' |
  names > "$tmp.table"
rows=$(grep -c '^VORN_' "$src/registry/entries.def")
if [ "$(wc -l < "$tmp.entries")" -ne "$rows" ]; then
  echo "check-exports.sh: $(wc -l < "$tmp.entries") names from the $rows rows of entries.def" >&2
  exit 1
fi
{
  cat "$tmp.entries" "$tmp.table"
  printf '%s\n' R_init_RInvokeVorn R_unload_RInvokeVorn LoadLib InitializeFP FreeLib pLib
} | LC_ALL=C sort -u > "$tmp.expected"

# The names of the export table: the rows of objdump's name pointer table.
"${tool}objdump" -p "$dll" |
  awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
       on && /^[ \t]*\[ *[0-9]+\]/ { print $NF; next }
       on && NF == 0 { on = 0 }' |
  LC_ALL=C sort -u > "$tmp.exported"
missing=$(LC_ALL=C comm -23 "$tmp.expected" "$tmp.exported")
if [ -n "$missing" ]; then
  echo "check-exports.sh: $dll does not export:" >&2
  echo "$missing" | sed 's/^/  /' >&2
  exit 1
fi
imports=$("${tool}objdump" -p "$dll" | awk '/DLL Name:/ { print $3 }' | tr '\n' ' ')
echo "check-exports.sh: $(basename "$dll") exports the load hooks, $(wc -l < "$tmp.entries") entry points, LoadLib, InitializeFP, FreeLib, pLib and $(wc -l < "$tmp.table") table entries ($(wc -l < "$tmp.exported") names in all); it imports from $imports"

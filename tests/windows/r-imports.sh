#!/bin/sh
# Makes R.dll's import library for the package's cross build from the R
# API its objects use: their undefined symbols that R's own library
# defines (Linux's libR.so: the API is the same), functions as functions,
# variables as data.
#   sh r-imports.sh DIR LIBR OBJECT...
# writes into DIR: R.def, the import library libR.a, and r_imports.h
# (one R_FUNCTION(name) or R_DATA(name) a line) for the stand-in R.dll.
# The import library is named libR.a, which the -static link of the
# stand-in Makeconf looks for (import libraries are archives too).
set -e
dir=$1
libr=$2
shift 2
tool=x86_64-w64-mingw32-
[ -f "$libr" ] || { echo "r-imports.sh: R's library $libr is missing" >&2; exit 1; }
mkdir -p "$dir"

# R's exports: name and kind.
nm -D --defined-only "$libr" |
  awk 'NF == 3 { print $3, ($2 ~ /^[TtWi]$/ ? "function" : "data") }' |
  LC_ALL=C sort -u -k1,1 > "$dir/r-exports.txt"
# The objects' undefined symbols; a variable declared dllimport is
# referred to through its __imp_ pointer.
"${tool}nm" -u "$@" |
  awk 'NF == 2 && $1 == "U" { sub(/^__imp_/, "", $2); print $2 }' |
  LC_ALL=C sort -u > "$dir/undefined.txt"
LC_ALL=C join "$dir/undefined.txt" "$dir/r-exports.txt" > "$dir/imports.txt"
[ -s "$dir/imports.txt" ] || { echo "r-imports.sh: the objects use nothing of R's" >&2; exit 1; }

{
  echo "LIBRARY R.dll"
  echo "EXPORTS"
  awk '{ print $1 ($2 == "data" ? " DATA" : "") }' "$dir/imports.txt"
} > "$dir/R.def"
awk '{ print ($2 == "data" ? "R_DATA" : "R_FUNCTION") "(" $1 ")" }' "$dir/imports.txt" > "$dir/r_imports.h"
"${tool}dlltool" -d "$dir/R.def" -D R.dll -l "$dir/libR.a"
echo "r-imports.sh: R.dll's import library: $(grep -c ' function' "$dir/imports.txt") functions, $(grep -c ' data' "$dir/imports.txt") variables"

/* A stand-in for R.dll, for running the cross-built package library under
 * Wine without R: it exports every symbol the library imports from R (the
 * build lists them in r_imports.h), and each of its functions aborts when
 * called.  Loading the library, and its loader's functions, call none. */
#include <stdio.h>
#include <stdlib.h>

static void called(const char* name) {
  fprintf(stderr, "the stand-in R.dll was called: %s\n", name);
  fflush(stderr);
  abort();
}

#define R_FUNCTION(name) \
  __declspec(dllexport) void name(void) { called(#name); }
/* Room enough for any of R's variables the library reads. */
#define R_DATA(name) __declspec(dllexport) double name[4];

#include "r_imports.h"

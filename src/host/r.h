// R's headers, included the one way this library uses them.
#ifndef VORN_R_H
#define VORN_R_H

#define R_NO_REMAP
#define STRICT_R_HEADERS
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#endif

// Reading .Call arguments.  Every check here runs before the backend is
// asked anything, so that an argument of a type the entry point cannot use
// is refused with kInvalidArgument rather than coerced (with warnings),
// measured or dereferenced as the wrong type; R's accessors raise an R
// error on such objects (LENGTH of a function, INTEGER of a list).
//
// Only element 0 of a scalar is read, through the element accessors: a
// compact sequence such as 1:2e9 is then never expanded into memory.
#ifndef VORN_HOST_ARGS_H
#define VORN_HOST_ARGS_H

#include "r.h"

namespace vorn::host {

// A number as Rf_asInteger reads it (element 0; NA and values outside the
// integer range become R's integer NA, an empty vector too), but without
// coercion warnings.  Only logical, integer and double vectors qualify.
bool integer_arg(SEXP x, int* value);

// Whether Rf_asChar renders x as text rather than as NA for want of a
// type: a character, logical, integer or double vector (an empty one
// renders as NA).
bool renders_as_text(SEXP x);

// The same with at least one element.
bool is_text(SEXP x);

// Element 0 of an argument that passed renders_as_text(), as Rf_asChar
// renders it (NA for an empty vector): a CHARSXP for the caller to
// protect.
SEXP text_arg(SEXP x);

// A list (generic vector) whose elements all pass `ok`, looked at up to
// element `count`.
template <class Ok>
bool list_of(SEXP x, R_xlen_t count, Ok ok) {
  if (TYPEOF(x) != VECSXP || XLENGTH(x) < count) return false;
  for (R_xlen_t i = 0; i < count; ++i) {
    if (!ok(VECTOR_ELT(x, i))) return false;
  }
  return true;
}

// A list of numbers (variable indices) that an int can count.
bool index_list(SEXP x);

// Element i of a list that passed index_list(), as integer_arg reads it.
int index_at(SEXP x, R_xlen_t i);

}  // namespace vorn::host

#endif

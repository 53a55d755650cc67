// Reading .Call arguments of the dictionary entry points.  Every check here
// runs before the backend is asked anything, so an argument of a type the
// entry point cannot use is refused with kInvalidArgument rather than
// coerced (with warnings) or dereferenced as the wrong type.
#ifndef VORN_DICTIONARY_ARGS_H
#define VORN_DICTIONARY_ARGS_H

#include "../host/r.h"

namespace vorn::dictionary {

// A number as Rf_asInteger reads it (element 0; NA and values outside the
// integer range become R's integer NA, an empty vector too), but without
// coercion warnings.  Only logical, integer and double vectors qualify.
bool integer_arg(SEXP x, int* value);

// Whether Rf_asChar can render element 0 of x as text: a character,
// logical, integer or double vector with at least one element.
bool is_text(SEXP x);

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

}  // namespace vorn::dictionary

#endif

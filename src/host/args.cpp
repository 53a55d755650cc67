/*
 * Reads R arguments by switching on their vector type, so an unsuitable type yields false instead
 * of an R error. The checks come first: text_arg and index_at do not report a bad type, so callers
 * must already have passed renders_as_text or index_list.
 */
#include "args.h"

#include <climits>

namespace vorn::host {

bool integer_arg(SEXP x, int* value) {
  const bool empty = Rf_isVectorAtomic(x) && XLENGTH(x) == 0;
  switch (TYPEOF(x)) {
    case LGLSXP:
      *value = empty ? NA_INTEGER : LOGICAL_ELT(x, 0);
      return true;
    case INTSXP:
      *value = empty ? NA_INTEGER : INTEGER_ELT(x, 0);
      return true;
    case REALSXP: {
      // The cast below truncates toward zero: 2147483647.9 gives 2147483647, while 2147483648
      // gives NA.
      const double d = empty ? R_NaReal : REAL_ELT(x, 0);
      // The range R's own coercion keeps; the lowest integer is NA itself.
      const bool fits = !ISNAN(d) && d < 2147483648.0 && d > -2147483648.0;
      *value = fits ? static_cast<int>(d) : NA_INTEGER;
      return true;
    }
    default:
      return false;
  }
}

bool renders_as_text(SEXP x) {
  switch (TYPEOF(x)) {
    case STRSXP:
    case LGLSXP:
    case INTSXP:
    case REALSXP:
      return true;
    default:
      return false;
  }
}

bool is_text(SEXP x) { return renders_as_text(x) && XLENGTH(x) > 0; }

SEXP text_arg(SEXP x) {
  if (XLENGTH(x) == 0) return R_NaString;
  SEXP scalar;
  switch (TYPEOF(x)) {
    case STRSXP:
      return STRING_ELT(x, 0);
    case LGLSXP:
      scalar = Rf_ScalarLogical(LOGICAL_ELT(x, 0));
      break;
    case INTSXP:
      scalar = Rf_ScalarInteger(INTEGER_ELT(x, 0));
      break;
    // Double is the only type left once renders_as_text has passed.
    default:
      scalar = Rf_ScalarReal(REAL_ELT(x, 0));
      break;
  }
  // Rf_asChar may allocate, so the fresh scalar must stay protected until it returns.
  Rf_protect(scalar);
  SEXP text = Rf_asChar(scalar);
  Rf_unprotect(1);
  return text;
}

bool index_list(SEXP x) {
  if (TYPEOF(x) != VECSXP || XLENGTH(x) > INT_MAX) return false;
  return list_of(x, XLENGTH(x), [](SEXP element) {
    int unused;
    return integer_arg(element, &unused);
  });
}

int index_at(SEXP x, R_xlen_t i) {
  // Stays NA if integer_arg refuses the element.
  int value = NA_INTEGER;
  integer_arg(VECTOR_ELT(x, i), &value);
  return value;
}

}  // namespace vorn::host

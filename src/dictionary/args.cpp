#include "args.h"

namespace vorn::dictionary {

bool integer_arg(SEXP x, int* value) {
  const bool empty = Rf_isVectorAtomic(x) && XLENGTH(x) == 0;
  switch (TYPEOF(x)) {
    case LGLSXP:
      *value = empty ? NA_INTEGER : LOGICAL(x)[0];
      return true;
    case INTSXP:
      *value = empty ? NA_INTEGER : INTEGER(x)[0];
      return true;
    case REALSXP: {
      const double d = empty ? R_NaReal : REAL(x)[0];
      // The range R's own coercion keeps; the lowest integer is NA itself.
      const bool fits = !ISNAN(d) && d < 2147483648.0 && d > -2147483648.0;
      *value = fits ? static_cast<int>(d) : NA_INTEGER;
      return true;
    }
    default:
      return false;
  }
}

bool is_text(SEXP x) {
  switch (TYPEOF(x)) {
    case STRSXP:
    case LGLSXP:
    case INTSXP:
    case REALSXP:
      return XLENGTH(x) > 0;
    default:
      return false;
  }
}

}  // namespace vorn::dictionary

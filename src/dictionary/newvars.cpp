// Definition of new variables: a buffer, the names and types of all new
// variables in one call, and the commit.  The order of the three calls is
// the backend's to enforce.

#include <climits>
#include <cstdlib>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../host/args.h"
#include "../registry/entries.h"

using namespace vorn;

namespace {

using host::integer_arg;

// An integer array for the backend, released with the guard.
struct IntArray {
  int* items = nullptr;
  ~IntArray() { std::free(items); }
  bool reserve(int n) {
    items = static_cast<int*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
    return items != nullptr;
  }
};

bool is_integer(SEXP x) {
  int unused;
  return integer_arg(x, &unused);
}

}  // namespace

namespace vorn::entry {

// names: a list of texts (NULL: none); types: a list of numbers, at least
// as long as the names.  Names are rendered into R strings first, so no R
// call happens while the copies for the backend exist.
SEXP ext_SetVarNameAndType(SEXP names, SEXP types, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, SetVarNameAndType)) return host::acknowledge(errv, *err);
  // Only a list of names (or NULL) has a length worth reading.
  if (names != R_NilValue && TYPEOF(names) != VECSXP) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  const R_xlen_t length = names == R_NilValue ? 0 : XLENGTH(names);
  const bool names_ok = names == R_NilValue ||
                        (length <= INT_MAX && host::list_of(names, length, host::is_text));
  if (!names_ok || !host::list_of(types, length, is_integer)) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  const int n = static_cast<int>(length);
  SEXP texts = Rf_protect(Rf_allocVector(STRSXP, n));
  for (int i = 0; i < n; ++i) SET_STRING_ELT(texts, i, host::text_arg(VECTOR_ELT(names, i)));
  {
    // Declared first, released last: the name copies go before the types.
    IntArray type_codes;
    host::TextArray copies;
    bool ok = copies.reserve(n) && type_codes.reserve(n);
    for (int i = 0; ok && i < n; ++i) {
      ok = copies.set(i, R_CHAR(STRING_ELT(texts, i)));
      integer_arg(VECTOR_ELT(types, i), &type_codes.items[i]);
    }
    *err = ok ? SetVarNameAndType(copies.data(), type_codes.items, n)
              : codes::kOutOfMemory;
  }
  Rf_unprotect(1);
  return host::acknowledge(errv, *err);
}

}  // namespace vorn::entry

// Value labels and missing-value definitions of one variable of the active
// dataset.
//
// The value-label arrays belong to this call once the backend has handed
// them out: a guard gives them back (whatever the query's code) after the
// R list is built, also when building it fails with an R error.

#include <cstring>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

using namespace vorn;

namespace {

// list(values, labels, code).  Values and labels are filled only after a
// successful query that delivered its arrays; unfilled numbers are NA.
template <class Value>
SEXP label_list(SEXPTYPE values_type, int count, int code, bool filled,
                Value value, char** labels) {
  const int n = count > 0 ? count : 0;
  SEXP result = Rf_protect(host::structured_result(2));
  SEXP values = Rf_allocVector(values_type, n);
  SET_VECTOR_ELT(result, 0, values);
  if (values_type == REALSXP) {
    double* out = REAL(values);
    for (int i = 0; i < n; ++i) out[i] = R_NaReal;
  }
  SEXP texts = Rf_allocVector(STRSXP, n);
  SET_VECTOR_ELT(result, 1, texts);
  host::set_code_tail(result, code);
  if (filled) {
    for (int i = 0; i < n; ++i) value(values, i);
    for (int i = 0; i < n; ++i) SET_STRING_ELT(texts, i, backend::make_string(labels[i]));
  }
  Rf_unprotect(1);
  return result;
}

// The index of a value-label query is element 0 of an integer vector.
bool label_index(SEXP index, int* value) {
  if (TYPEOF(index) != INTSXP || XLENGTH(index) < 1) return false;
  *value = INTEGER_ELT(index, 0);
  return true;
}

SEXP refused(SEXPTYPE values_type, int* err) {
  *err = codes::kInvalidArgument;
  return label_list(values_type, 0, *err, false, [](SEXP, int) {}, nullptr);
}

}  // namespace

namespace vorn::entry {

SEXP ext_GetNValueLabels(SEXP index, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetNValueLabels, FreeNValueLabels, IsUTF8mode)) {
    return R_NilValue;
  }
  int i;
  if (!label_index(index, &i)) return refused(REALSXP, err);
  return host::with_unwind([&](host::Unwind& unwind) {
    double* values = nullptr;
    char** labels = nullptr;
    int count = 0;
    const int code = GetNValueLabels(i, &values, &labels, &count);
    *err = code;
    host::Released release([&] { *err = FreeNValueLabels(values, labels, count); });
    return unwind.run([&]() -> SEXP {
      const bool filled = code == 0 && values != nullptr && labels != nullptr;
      return label_list(REALSXP, count, code, filled,
                        [&](SEXP out, int k) { REAL(out)[k] = values[k]; }, labels);
    });
  });
}

SEXP ext_GetCValueLabels(SEXP index, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetCValueLabels, FreeCValueLabels, IsUTF8mode)) {
    return R_NilValue;
  }
  int i;
  if (!label_index(index, &i)) return refused(STRSXP, err);
  return host::with_unwind([&](host::Unwind& unwind) {
    char** values = nullptr;
    char** labels = nullptr;
    int count = 0;
    const int code = GetCValueLabels(i, &values, &labels, &count);
    *err = code;
    host::Released release([&] { *err = FreeCValueLabels(values, labels, count); });
    return unwind.run([&]() -> SEXP {
      const bool filled = code == 0 && values != nullptr && labels != nullptr;
      return label_list(STRSXP, count, code, filled,
                        [&](SEXP out, int k) {
                          SET_STRING_ELT(out, k, backend::make_string(values[k]));
                        },
                        labels);
    });
  });
}

// The backend gives each string value in a field of 8 bytes, with no NUL
// when the value fills it.  Each output gets the variable's width: a wider
// variable has its value followed by (width - 8) blanks.
void ext_GetVarCMissingValues(int* index, int* missing_format, char** value1,
                              char** value2, char** value3, int* err) {
  if (!backend::ensure_loaded(err, GetVariableType, GetVarCMissingValues)) return;
  const int width = GetVariableType(*index, err);
  if (*err != 0) return;
  if (width <= 0) {
    *err = codes::kNotStringVariable;
    return;
  }
  constexpr std::size_t kField = 8;
  char fields[3][kField] = {};
  *err = GetVarCMissingValues(*index, missing_format, fields[0], fields[1], fields[2]);
  char** outputs[3] = {value1, value2, value3};
  const std::size_t w = static_cast<std::size_t>(width);
  for (int k = 0; k < 3; ++k) {
    char* text = R_alloc(w + 1, 1);
    std::memset(text, 0, w + 1);
    const std::size_t kept = strnlen(fields[k], w < kField ? w : kField);
    std::memcpy(text, fields[k], kept);
    if (w > kField) std::memset(text + kept, ' ', w - kField);
    *outputs[k] = text;
  }
}

}  // namespace vorn::entry

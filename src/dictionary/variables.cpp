// The variable dictionary of the active dataset: the vectorised .Call
// queries over a list of variable indices.  The single-value .C queries
// forward one call each and are rows of registry/entries.def.
//
// The vectorised queries hold nothing of the engine's (its texts stay its
// own), so an R error while they allocate leaves nothing behind and they
// need no unwind guard.

#include "../backend/calls.h"
#include "../host/host.h"
#include "../host/args.h"
#include "../registry/entries.h"

using namespace vorn;

namespace {

using host::index_at;
using host::index_list;

const char* level_word(int code) {
  switch (code) {
    case 1: return "unknown";
    case 2: return "nominal";
    case 3: return "ordinal";
    case 4: return "scale";
    default: return "error";
  }
}

// A vectorised text query: n texts and the tail.  `text(index)` asks the
// backend (its code lands in *err).  Entered with a code in the slot, it
// asks nothing.
template <class Entry, class Text>
SEXP text_query(SEXP indices, SEXP errv, Entry& entry, Text text) {
  host::CallSlot err(errv);
  const int incoming = *err;
  if (!backend::ensure_loaded(err, entry, IsUTF8mode)) return host::code_only(*err);
  if (!index_list(indices)) return host::code_only(*err = codes::kInvalidArgument);
  *err = incoming;
  const R_xlen_t n = XLENGTH(indices);
  SEXP result = Rf_protect(Rf_allocVector(STRSXP, n + 1));
  for (R_xlen_t i = 0; i < n && *err == 0; ++i) {
    const char* value = text(index_at(indices, i), err);
    if (*err != 0) break;
    SET_STRING_ELT(result, i, backend::make_string(value));
  }
  SET_STRING_ELT(result, n, host::code_string(*err));
  Rf_unprotect(1);
  return result;
}

// A vectorised integer query: n numbers and the tail.  `number(index, err,
// &v)` asks the backend, leaves the code in *err and the value in v.
// Elements after a failing variable hold NA.
template <class Entry, class Number>
SEXP number_query(SEXP indices, SEXP errv, Entry& entry, Number number) {
  host::CallSlot err(errv);
  const bool listed = index_list(indices);
  const R_xlen_t n = listed ? XLENGTH(indices) : 0;
  // Not loaded: what a first backend call failing with that code gives.
  if (!backend::ensure_loaded(err, entry)) return host::number_list(n, err, [](int*) {});
  if (!listed) return Rf_ScalarInteger(*err = codes::kInvalidArgument);
  return host::number_list(n, err, [&](int* out) {
    for (R_xlen_t i = 0; i < n; ++i) {
      if (!number(index_at(indices, i), err, &out[i])) break;
    }
  });
}

}  // namespace

namespace vorn::entry {

SEXP ext_GetVarNames(SEXP indices, SEXP errv) {
  return text_query(indices, errv, GetVariableName,
                    [](int index, int* err) { return GetVariableName(index, err); });
}

SEXP ext_GetVarLabels(SEXP indices, SEXP errv) {
  return text_query(indices, errv, GetVariableLabel,
                    [](int index, int* err) { return GetVariableLabel(index, err); });
}

SEXP ext_GetVarFormats(SEXP indices, SEXP errv) {
  return text_query(indices, errv, GetVariableFormat,
                    [](int index, int* err) { return GetVariableFormat(index, err); });
}

SEXP ext_GetVarMeasurementLevels(SEXP indices, SEXP errv) {
  return text_query(indices, errv, GetVariableMeasurementLevel, [](int index, int* err) {
    return level_word(GetVariableMeasurementLevel(index, err));
  });
}

// The failing variable's element holds what the backend returned with the
// error.
SEXP ext_GetVarTypes(SEXP indices, SEXP errv) {
  return number_query(indices, errv, GetVariableType, [](int index, int* err, int* value) {
    *value = GetVariableType(index, err);
    return *err == 0;
  });
}

// Only the format type (the first of the three integers) goes back.
SEXP ext_GetVarFormatTypes(SEXP indices, SEXP errv) {
  return number_query(indices, errv, GetVariableFormatType,
                      [](int index, int* err, int* value) {
    int format_type = 0, width = 0, decimals = 0;
    *err = GetVariableFormatType(index, &format_type, &width, &decimals);
    if (*err == 0) *value = format_type;
    return *err == 0;
  });
}

}  // namespace vorn::entry

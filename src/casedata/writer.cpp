// The case writer: R columns become cases of a named dataset, one
// InsertCase per row followed by one cell call per column.
//
// The columns are checked for shape before the engine is asked anything;
// their R types are checked cell by cell as they are written, so a column
// that does not fit its variable stops the write at row 0 after the cells
// before it.  Reading a cell of an ALTREP column (a deferred string, say)
// may allocate and so raise an R error; the write therefore runs under the
// unwind guard, which frees the type table on that path too.  A text copy
// is never held across such a read.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "../host/args.h"
#include "../host/host.h"
#include "../registry/entries.h"

using namespace vorn;

namespace {

// The columns' shape: a list of at least one column, none shorter than
// column 0, and no more rows than a case index can count.
bool columns_fit(SEXP columns, int* rows) {
  if (TYPEOF(columns) != VECSXP || XLENGTH(columns) < 1) return false;
  const R_xlen_t n = Rf_xlength(VECTOR_ELT(columns, 0));
  if (n > INT_MAX) return false;
  for (R_xlen_t j = 1; j < XLENGTH(columns); ++j) {
    if (Rf_xlength(VECTOR_ELT(columns, j)) < n) return false;
  }
  *rows = static_cast<int>(n);
  return true;
}

// Cell r of a column for a numeric variable; false if the column is not
// numeric to R.  Missing and non-finite numbers become the engine's
// missing number; so does R's integer and logical NA, which would
// otherwise arrive as a large negative number or as 1.
bool number_at(SEXP column, R_xlen_t r, double missing, double* value) {
  if (!Rf_isNumeric(column)) return false;
  switch (TYPEOF(column)) {
    case INTSXP: {
      const int v = INTEGER_ELT(column, r);
      *value = v == NA_INTEGER ? missing : static_cast<double>(v);
      return true;
    }
    case LGLSXP: {
      const int v = LOGICAL_ELT(column, r);
      *value = v == NA_LOGICAL ? missing : static_cast<double>(v != 0);
      return true;
    }
    case REALSXP: {
      const double v = REAL_ELT(column, r);
      *value = R_finite(v) ? v : missing;
      return true;
    }
    default:
      return false;
  }
}

// Writes text cell (r, j).  The text "NA" (also R's missing text, whose
// bytes it is) is written as the empty text; any other goes as a copy.
int write_text(const char* dataset, int r, int j, SEXP text) {
  const char* bytes = R_CHAR(text);
  if (std::strcmp(bytes, "NA") == 0) return SetCCellValue(dataset, r, j, "");
  const std::size_t length = std::strlen(bytes);
  char* copy = static_cast<char*>(std::calloc(length + 1, 1));
  if (copy == nullptr) return codes::kOutOfMemory;
  std::memcpy(copy, bytes, length);
  const int code = SetCCellValue(dataset, r, j, copy);
  std::free(copy);
  return code;
}

// Writes row r, column by column; returns the first non-zero code.
int write_row(const char* dataset, SEXP columns, const int* types, int r,
              double missing) {
  int code = InsertCase(dataset, r);
  if (code != 0) return code;
  const int m = static_cast<int>(XLENGTH(columns));
  for (int j = 0; j < m; ++j) {
    SEXP column = VECTOR_ELT(columns, j);
    if (types[j] == 0) {
      double value;
      if (!number_at(column, r, missing, &value)) return codes::kNumericColumnExpected;
      code = SetNCellValue(dataset, r, j, value);
    } else {
      if (!Rf_isString(column)) return codes::kStringColumnExpected;
      code = write_text(dataset, r, j, STRING_ELT(column, r));
    }
    if (code != 0) return code;
  }
  return 0;
}

// The write itself, once the type table exists.  A failing type or
// missing-value look-up stops it before any case is inserted: its code is
// reported, not hidden behind the calls that would follow it.
int write_cases(const char* dataset, SEXP columns, int rows, int* types) {
  const int m = static_cast<int>(XLENGTH(columns));
  int code = 0;
  for (int j = 0; j < m; ++j) {
    types[j] = GetVarTypeInDS(dataset, j, &code);
    if (code != 0) return code;
  }
  double missing = 0;
  code = GetSystemMissingValue(&missing);
  if (code != 0) return code;
  for (int r = 0; r < rows; ++r) {
    code = write_row(dataset, columns, types, r, missing);
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace

namespace vorn::entry {

SEXP ext_SetDataToVORN(SEXP name, SEXP columns, SEXP errv) {
  int scratch;
  int* err = host::error_slot(errv, &scratch);
  if (!host::ensure_loaded(err, GetVarTypeInDS, GetSystemMissingValue, InsertCase,
                           SetNCellValue, SetCCellValue)) {
    return host::acknowledge(errv, *err);
  }
  int rows = 0;
  if (!host::renders_as_text(name) || !columns_fit(columns, &rows)) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  SEXP text = Rf_protect(host::text_arg(name));
  const char* dataset = R_CHAR(text);
  host::with_unwind([&](host::Unwind& unwind) {
    int* types = static_cast<int*>(std::calloc(XLENGTH(columns), sizeof(int)));
    host::Released release([&] { std::free(types); });
    if (types == nullptr) {
      *err = codes::kOutOfMemory;
      return R_NilValue;
    }
    return unwind.run([&]() -> SEXP {
      *err = write_cases(dataset, columns, rows, types);
      return R_NilValue;
    });
  });
  Rf_unprotect(1);
  return host::acknowledge(errv, *err);
}

}  // namespace vorn::entry

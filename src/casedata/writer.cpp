// The case writer: R columns become cases of a named dataset, one
// InsertCase per row followed by one cell call per column.
//
// The columns are checked for shape before the engine is asked anything;
// their R types are checked once, and a column that does not fit its
// variable stops the write when its first cell is reached, at row 0 after
// the cells before it.  Reading a cell of an ALTREP column (a deferred
// string, say) may allocate and so raise an R error, and a user interrupt
// is taken every few thousand rows, where the caller's progress function,
// if any, is called too (host::Progress); the write therefore runs under
// the unwind guard, which frees the type table on those paths too.  A text
// copy is never held across such a read.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../host/args.h"
#include "../backend/calls.h"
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

// What a column holds for its variable, worked out once per call: the R
// type does not change while the write runs, so testing it once gives the
// same outcome as testing every cell.  A column that does not fit keeps
// its code and stops the write when its first cell is reached.
enum class Kind { kDouble, kInteger, kLogical, kText, kNotNumeric, kNotText };

struct ColumnView {
  Kind kind;
  SEXP column;
  const void* data;  // the elements, or null for an ALTREP column without them
};

ColumnView view_of(SEXP column, int type) {
  ColumnView v{Kind::kText, column, nullptr};
  if (type != 0) {
    v.kind = Rf_isString(column) ? Kind::kText : Kind::kNotText;
    return v;
  }
  if (!Rf_isNumeric(column)) {
    v.kind = Kind::kNotNumeric;
    return v;
  }
  switch (TYPEOF(column)) {
    case INTSXP: v.kind = Kind::kInteger; break;
    case LGLSXP: v.kind = Kind::kLogical; break;
    case REALSXP: v.kind = Kind::kDouble; break;
    default: v.kind = Kind::kNotNumeric; return v;
  }
  v.data = DATAPTR_OR_NULL(column);
  return v;
}

// Cell r of a numeric column.  Missing and non-finite numbers become the
// engine's missing number; so does R's integer and logical NA, which
// would otherwise arrive as a large negative number or as 1.
inline double number_at(const ColumnView& v, R_xlen_t r, double missing) {
  switch (v.kind) {
    case Kind::kInteger: {
      const int x = v.data != nullptr ? static_cast<const int*>(v.data)[r]
                                      : INTEGER_ELT(v.column, r);
      return x == NA_INTEGER ? missing : static_cast<double>(x);
    }
    case Kind::kLogical: {
      const int x = v.data != nullptr ? static_cast<const int*>(v.data)[r]
                                      : LOGICAL_ELT(v.column, r);
      return x == NA_LOGICAL ? missing : static_cast<double>(x != 0);
    }
    default: {
      const double x = v.data != nullptr ? static_cast<const double*>(v.data)[r]
                                         : REAL_ELT(v.column, r);
      return std::isfinite(x) ? x : missing;
    }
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
int write_row(const char* dataset, const ColumnView* views, int m, int r,
              double missing) {
  int code = InsertCase(dataset, r);
  if (code != 0) return code;
  for (int j = 0; j < m; ++j) {
    const ColumnView& v = views[j];
    switch (v.kind) {
      case Kind::kNotNumeric: return codes::kNumericColumnExpected;
      case Kind::kNotText: return codes::kStringColumnExpected;
      case Kind::kText: code = write_text(dataset, r, j, STRING_ELT(v.column, r)); break;
      default: code = SetNCellValue(dataset, r, j, number_at(v, r, missing)); break;
    }
    if (code != 0) return code;
  }
  return 0;
}

// The write itself, once the scratch exists (the type table and the
// column views).  A failing type or missing-value look-up stops it before
// any case is inserted: its code is reported, not hidden behind the calls
// that would follow it.  A user interrupt is taken every few thousand
// rows; the cases written before it stay.
int write_cases(const char* dataset, SEXP columns, int rows, int* types,
                ColumnView* views) {
  const int m = static_cast<int>(XLENGTH(columns));
  int code = 0;
  for (int j = 0; j < m; ++j) {
    types[j] = GetVarTypeInDS(dataset, j, &code);
    if (code != 0) return code;
  }
  double missing = 0;
  code = GetSystemMissingValue(&missing);
  if (code != 0) return code;
  for (int j = 0; j < m; ++j) views[j] = view_of(VECTOR_ELT(columns, j), types[j]);
  const host::Progress progress(columns);
  for (int r = 0; r < rows; ++r) {
    progress.poll(r);
    code = write_row(dataset, views, m, r, missing);
    if (code != 0) return code;
  }
  return 0;
}

}  // namespace

namespace vorn::entry {

SEXP ext_SetDataToVORN(SEXP name, SEXP columns, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetVarTypeInDS, GetSystemMissingValue, InsertCase,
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
    auto* views = static_cast<ColumnView*>(std::calloc(XLENGTH(columns), sizeof(ColumnView)));
    host::Released release([&] {
      std::free(types);
      std::free(views);
    });
    if (types == nullptr || views == nullptr) {
      *err = codes::kOutOfMemory;
      return R_NilValue;
    }
    return unwind.run([&]() -> SEXP {
      *err = write_cases(dataset, columns, rows, types, views);
      return R_NilValue;
    });
  });
  Rf_unprotect(1);
  return host::acknowledge(errv, *err);
}

}  // namespace vorn::entry

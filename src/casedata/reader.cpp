// The bulk reader: every requested variable of the active dataset, case by
// case through a cursor of its own, in batches of whole cases.

#include "../registry/entries.h"
#include "batch_loop.h"
#include "../host/args.h"

using namespace vorn;
using namespace vorn::casedata;

namespace {

// The cursor at the end of the read: whatever cursor is still open, the
// reader's or one R opened before, is removed.  finish() does it on the
// normal path, where its code still counts; the destructor on an R error.
class CursorGuard {
 public:
  CursorGuard() = default;
  ~CursorGuard() {
    int code = 0;
    if (!finished_) finish(&code);
  }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

  // Keeps a code already in the slot.
  void finish(int* err) {
    finished_ = true;
    int open = 0;
    HasCursor(&open);
    if (open == 0) return;
    const int code = RemoveCaseCursor();
    if (*err == 0) *err = code;
  }

 private:
  bool finished_ = false;
};

// Columns start as long as the data: a row limit far beyond the case count
// must not allocate cells for cases that do not exist, and reading every
// case of a large dataset should not copy its columns while they grow.
// When the count is unknown they start at the default and grow.
constexpr R_xlen_t kAllCasesStart = 100;

R_xlen_t initial_capacity(int rows) {
  int local = 0;
  const int cases = GetRowCount(&local);
  const R_xlen_t known = local == 0 && cases >= 0 ? cases : kAllCasesStart;
  return rows == -1 || known < rows ? known : rows;
}

struct Request {
  SEXP variables;
  int n;
  int rows;  // -1: every case
  Cells cells;
};

// How reading ended: by the data or the row limit (the cursor's removal
// then gives the code), or at a cell or a buffer (their codes stay).  A
// first batch that is not usable ends the data before its first case.
enum class End { kData, kStopped };

End read_cases(const Request& q, Scratch& s, BatchGuard& batch, SEXP result,
               R_xlen_t* capacity, R_xlen_t* count, int* err) {
  const host::Progress progress(q.variables);
  const R_xlen_t limit = q.rows == -1 ? R_XLEN_T_MAX : q.rows;
  int code = 0;
  batch.handle = fetch(s, &code);
  *err = code;
  if (!usable(code) || q.rows == 0) return End::kData;
  for (;;) {
    progress.poll(*count);
    if (!advance(s, batch, err)) return End::kData;
    if (*count == *capacity && !grow(s, result, capacity, kAllCasesStart, limit, err)) {
      return End::kStopped;
    }
    *err = read_row(s, *count, batch.handle, q.cells);
    if (*err != 0) return End::kStopped;
    ++*count;
    if (q.rows != -1 && *count == q.rows) return End::kData;
  }
}

SEXP read(const Request& q, Scratch& s, BatchGuard& batch, CursorGuard& cursor,
          int* err) {
  SEXP result = Rf_protect(host::structured_result(q.n));
  R_xlen_t capacity = initial_capacity(q.rows);
  R_xlen_t count = 0;
  if (!s.reserve(q.n)) {
    *err = codes::kOutOfMemory;
  } else if (prepare(s, q.variables, result, capacity, err) &&
             (*err = MakeCaseCursor("r")) == 0 && type_table(s, err)) {
    switch (read_cases(q, s, batch, result, &capacity, &count, err)) {
      case End::kData:
        *err = RemoveCaseCursor();
        if (*err == 0) trim(result, q.n, count);
        break;
      case End::kStopped:
        break;
    }
  }
  cursor.finish(err);
  host::set_code_tail(result, *err);
  Rf_unprotect(1);
  return result;
}

}  // namespace

namespace vorn::entry {

SEXP ext_GetDataFromVORN(SEXP variables, SEXP row_count, SEXP keep_user_missing,
                         SEXP missing_as_na, SEXP errv) {
  host::CallSlot err(errv);
  const bool listed = host::index_list(variables);
  const int n = listed ? static_cast<int>(XLENGTH(variables)) : 0;
  if (!backend::ensure_loaded(err, GetRowCount, GetVariableType, GetVariableName,
                           MakeCaseCursor, GetVariableCount, FetchManyCases,
                           NextCaseBatch, GetNumericValueBatch, GetStringValueBatch,
                           ClearBatchVornData, HasCursor, RemoveCaseCursor,
                           IsUTF8mode)) {
    return host::structured_code(n, *err);
  }
  int rows = NA_INTEGER;
  int keep = 0;
  int na = 0;
  if (!listed || !host::integer_arg(row_count, &rows) || rows < -1 ||
      !host::integer_arg(keep_user_missing, &keep) || !host::integer_arg(missing_as_na, &na)) {
    *err = codes::kInvalidArgument;
    return host::structured_code(n, *err);
  }
  Request q{variables, n, rows, Cells{keep != 0, na != 0 ? NA_REAL : R_NaN}};
  // The guards go in reverse order: the cursor, then the batch, then the
  // scratch, as on the normal path.
  return host::with_unwind([&](host::Unwind& unwind) {
    Scratch s;
    BatchGuard batch;
    CursorGuard cursor;
    return unwind.run([&]() -> SEXP { return read(q, s, batch, cursor, err); });
  });
}

}  // namespace vorn::entry

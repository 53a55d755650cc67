// The split-group reader: the cases of one split group through the
// caller's cursor, then SplitChange.  The caller opens the cursor before
// the first group and removes it after the last.

#include "../registry/entries.h"
#include "batch_loop.h"
#include "../host/args.h"

using namespace vorn;
using namespace vorn::casedata;

namespace {

constexpr R_xlen_t kGroupStart = 10;

struct Request {
  const char* split_text;
  SEXP variables;
  int n;
  bool start_at_current;
  Cells cells;
};

// How the group's reading ended: with the group (SplitChange follows), or
// at the first fetch, a cell or a buffer (their codes stay, no SplitChange).
// After a first case read from the cursor, a batch that is not usable ends
// the group.
enum class End { kGroup, kStopped };

End read_group(const Request& q, Scratch& s, BatchGuard& batch, SEXP result,
               R_xlen_t* capacity, R_xlen_t* count, int* err) {
  const host::Progress progress(q.variables);
  bool single = q.start_at_current;
  if (!single) {
    int code = 0;
    batch.handle = fetch(s, &code);
    *err = code;
    if (!usable(code)) return End::kStopped;  // capacity kept, nothing read
  }
  for (;;) {
    progress.poll(*count);
    if (!single && !advance(s, batch, err)) return End::kGroup;
    if (*count == *capacity && !grow(s, result, capacity, kGroupStart, R_XLEN_T_MAX, err)) {
      return End::kStopped;
    }
    *err = read_row(s, *count, single ? nullptr : batch.handle, q.cells);
    if (*err != 0) return End::kStopped;
    ++*count;
    if (single) {
      // The cases after the current one come in batches.
      single = false;
      int code = 0;
      batch.handle = fetch(s, &code);
      *err = code;
      if (!usable(code)) return End::kGroup;
    }
  }
}

SEXP read(const Request& q, Scratch& s, BatchGuard& batch, int* err) {
  SEXP result = Rf_protect(host::structured_result(q.n));
  R_xlen_t capacity = kGroupStart;
  R_xlen_t count = 0;
  s.buffered = true;
  if (!s.reserve(q.n)) {
    *err = codes::kOutOfMemory;
  } else if (prepare(s, q.variables, result, capacity, err) && type_table(s, err)) {
    switch (read_group(q, s, batch, result, &capacity, &count, err)) {
      case End::kGroup:
        settle(s, result, count);
        *err = SplitChange(q.split_text);
        break;
      case End::kStopped:
        settle(s, result, capacity);
        break;
    }
  } else {
    settle(s, result, capacity);  // the columns made so far, at their capacity
  }
  host::set_code_tail(result, *err);
  Rf_unprotect(1);
  return result;
}

}  // namespace

namespace vorn::entry {

SEXP ext_GetSplitDataFromVORN(SEXP split_text, SEXP variables, SEXP keep_user_missing,
                              SEXP missing_as_na, SEXP start_at_current_case, SEXP errv) {
  host::CallSlot err(errv);
  const bool listed = host::index_list(variables);
  const int n = listed ? static_cast<int>(XLENGTH(variables)) : 0;
  if (!backend::ensure_loaded(err, GetVariableType, GetVariableName, GetVariableCount,
                           FetchManyCases, NextCaseBatch, GetNumericValueBatch,
                           GetStringValueBatch, GetNumericValue, GetStringValue,
                           ClearBatchVornData, SplitChange, IsUTF8mode)) {
    return host::structured_code(n, *err);
  }
  int keep = 0;
  int na = 0;
  int start = 0;
  if (!host::renders_as_text(split_text) || !listed ||
      !host::integer_arg(keep_user_missing, &keep) || !host::integer_arg(missing_as_na, &na) ||
      !host::integer_arg(start_at_current_case, &start)) {
    *err = codes::kInvalidArgument;
    return host::structured_code(n, *err);
  }
  // The split text stays protected until SplitChange has read it.
  SEXP text = Rf_protect(host::text_arg(split_text));
  Request q{R_CHAR(text), variables, n, start != 0,
            Cells{keep != 0, na != 0 ? NA_REAL : R_NaN}};
  SEXP result = host::with_unwind([&](host::Unwind& unwind) {
    Scratch s;
    BatchGuard batch;
    return unwind.run([&]() -> SEXP { return read(q, s, batch, err); });
  });
  Rf_unprotect(1);
  return result;
}

}  // namespace vorn::entry

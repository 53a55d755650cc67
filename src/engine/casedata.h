// The case cursor and the batches fetched through it, shared by
// cursor.cpp and batches.cpp.  docs/casedata.md has the protocol and codes.
#ifndef VORNREF_CASEDATA_H
#define VORNREF_CASEDATA_H

#include <algorithm>

#include "engine.h"

namespace vornref {

// The one case cursor.  `position` is the 0-based index of the current
// case, -1 before the first.  Cases from `group_end` on belong to later
// split groups: the cursor does not pass that index until SplitChange.  A
// cursor made in mode "r" sees the whole data as one group; mode "rs"
// follows the dataset's split groups.
struct Cursor {
  Dataset* ds = nullptr;  // null once the dataset is closed
  bool by_split = false;
  int position = -1;
  int group_end = 0;
};

// A batch: `count` whole cases from case `first`, read at `current`
// (-1 before NextCaseBatch makes its first case current).  `row` is the
// current case's index in the dataset, -1 while there is none; the cell
// functions read it and nothing else of the batch's position.  Values are
// read straight from the dataset's columns.
struct Batch {
  Dataset* ds = nullptr;  // null once the dataset is closed
  int first = 0;
  int count = 0;
  int current = -1;
  int row = -1;
};

// The cursor, the outstanding batch and the batch-size knob.  A plain
// global, read directly by the per-cell functions.
struct CaseState {
  Cursor* cursor = nullptr;
  Batch* batch = nullptr;
  int batch_cap = 0;
  bool count_unknown = false;  // GetRowCount answers -1, a count it does not know
};
extern CaseState case_state;

inline Cursor* cursor() { return case_state.cursor; }  // null while no cursor exists
inline Batch* batch() { return case_state.batch; }     // the outstanding batch, or null
inline void set_batch(Batch* b) { case_state.batch = b; }

// Detaches the cursor and the batch from a dataset that is being closed:
// afterwards they refuse every call as if the dataset had never been there
// (a cursor or batch outlives nothing it reads).
void forget_dataset(const Dataset* ds);
// The index after the last case of the group that starts at `from`.
int group_end_from(const Dataset& ds, int from);

// The largest batch FetchManyCases delivers (0: no limit); a test knob.
inline int& batch_cap() { return case_state.batch_cap; }

// Whether the dataset has variable `index`.  The index is checked against
// the variables' size in bytes, which spares a division by the size of a
// Variable on every cell.
inline bool has_variable(const Dataset& ds, int index) {
  const std::size_t bytes =
      reinterpret_cast<const char*>(ds.variables.data() + ds.variables.size()) -
      reinterpret_cast<const char*>(ds.variables.data());
  // A negative index, taken as unsigned, lies far beyond any dataset.
  return static_cast<std::size_t>(static_cast<unsigned>(index)) * sizeof(Variable) < bytes;
}

// Value and flag of one cell: 2 system-missing, 1 user-missing, 0 valid.
// `value` and `flag` are not null: the callers' prologues refuse null
// outputs.  Constant time and no call on the usual path, so a cell call
// needs no stack frame: the value is read once, and the missing-value
// definition looked at (out of line) only when the variable has one.  The
// value a few cache lines ahead is asked for early: a batch read takes each
// column's values in order, one case at a time across all columns, a
// pattern the processor's own prefetching follows poorly for many columns
// at once.
inline constexpr int kPrefetchAhead = 64;  // values, 8 cache lines
int flag_user_missing(const Variable& v, double x, int* flag);
inline int read_number(const Dataset& ds, int index, int row, double* value, int* flag) {
  if (!has_variable(ds, index)) return code::kNoSuchVariable;
  const Variable& v = ds.variables[index];
  if (v.type != 0) return code::kWrongValueType;
  const double* const cells = ds.columns[index].numbers.data();
  __builtin_prefetch(cells + row + kPrefetchAhead);
  const double x = cells[row];
  *value = x;
  if (x == system_missing()) {
    *flag = 2;
    return code::kOk;
  }
  if (v.missing.format != 0) return flag_user_missing(v, x, flag);
  *flag = 0;
  return code::kOk;
}

// Copies at most `width` bytes of the value into the caller's buffer,
// ending it with a zero when the value is shorter.  The cell is copied
// whole (up to `width`): its zero padding ends a shorter value, so no
// search for the value's end is needed.  `value` and `flag` are not null
// (the callers' prologues refuse null outputs); `*value` is the caller's
// buffer and is checked here.
//
// The widths strings usually have (8 to 32 bytes) are copied inline with
// two fixed-size moves, and the missing-value definition is looked at only
// when there is one; other widths and user-missing values go out of line
// (by a jump), so that the usual path needs no stack frame.
int copy_text(const Variable& v, const char* cell, char* to, int n, int width, int* flag);
int flag_user_missing(const Variable& v, const char* cell, int* flag);
[[gnu::always_inline]] inline int read_text(const Dataset& ds, int index, int row,
                                            char** value, int width, int* flag) {
  if (*value == nullptr || width < 0) return code::kInvalidArgument;
  if (!has_variable(ds, index)) return code::kNoSuchVariable;
  const Variable& v = ds.variables[index];
  if (v.type == 0) return code::kWrongValueType;
  const char* cell = ds.columns[index].bytes.data() + static_cast<std::size_t>(row) * v.type;
  const int n = std::min(v.type, width);
  char* to = *value;
  if (n < 8 || n > 32) return copy_text(v, cell, to, n, width, flag);
  if (n <= 16) {
    std::memcpy(to, cell, 8);
    std::memcpy(to + n - 8, cell + n - 8, 8);
  } else {
    std::memcpy(to, cell, 16);
    std::memcpy(to + n - 16, cell + n - 16, 16);
  }
  if (n < width) to[n] = '\0';
  if (v.missing.format != 0) return flag_user_missing(v, cell, flag);
  *flag = 0;
  return code::kOk;
}

}  // namespace vornref

#endif

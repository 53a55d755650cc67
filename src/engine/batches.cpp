// Batches of whole cases fetched through the case cursor.  A batch refers
// to the dataset's columns (nothing is copied), so every value read costs
// the same whatever the batch size.  One batch at a time.

#include <sstream>

#include "casedata.h"

namespace vornref {

// The type table FetchManyCases is given, journalled as [0,8]; a table that
// does not match (a null one too) is the call's own refusal.
struct TypeTable {
  const int* types;
  int count;
};

std::string format_arg(const TypeTable& table) {
  std::ostringstream text;
  text << "[";
  for (int i = 0; table.types != nullptr && i < table.count; ++i) {
    text << (i ? "," : "") << table.types[i];
  }
  text << "]";
  return text.str();
}

namespace {

bool types_match(const Dataset& ds, const int* types, int count) {
  if (types == nullptr || count != static_cast<int>(ds.variables.size())) return false;
  for (int i = 0; i < count; ++i) {
    if (types[i] != ds.variables[i].type) return false;
  }
  return true;
}

// The work of the per-case and per-cell batch functions, each giving the
// call's code.  None of them calls anything on its usual path.

[[gnu::always_inline]] inline int next_in_batch(void* handle) {
  Batch* b = batch();
  if (handle == nullptr || handle != b) return code::kNoSuchBatch;
  Cursor* c = cursor();
  if (c == nullptr || c->ds == nullptr || c->ds != b->ds) return code::kNoCursor;
  const int next = b->current + 1;
  if (next < b->count && b->first + next < b->ds->cases) {
    b->current = next;
    b->row = c->position = b->first + next;
    return code::kOk;
  }
  b->current = b->count;
  b->row = -1;
  const int after = c->position + 1;
  if (after >= c->ds->cases) return code::kEndOfData;
  if (after >= c->group_end) return code::kSplitBoundary;
  return code::kBatchUsedUp;
}

// The batch's current row, or -1: none is current, or the dataset lost
// cases since (a replaced dataset starts empty).
[[gnu::always_inline]] inline int batch_row(const Batch* b) {
  const int row = b->row;
  return row >= 0 && row < b->ds->cases ? row : -1;
}

[[gnu::always_inline]] inline int number_in_batch(int index, double* value, int* missing,
                                                  void* handle) {
  const Batch* b = batch();
  if (handle == nullptr || handle != b) return code::kNoSuchBatch;
  const int row = batch_row(b);
  if (row < 0) return code::kNoCurrentBatchCase;
  return read_number(*b->ds, index, row, value, missing);
}

[[gnu::always_inline]] inline int text_in_batch(int index, char** value, int width,
                                                int* missing, void* handle) {
  const Batch* b = batch();
  if (handle == nullptr || handle != b) return code::kNoSuchBatch;
  const int row = batch_row(b);
  if (row < 0) return code::kNoCurrentBatchCase;
  return read_text(*b->ds, index, row, value, width, missing);
}

// The same calls with the journal on or a fault set: the whole prologue,
// out of the per-cell path (the quiet path reaches them by a jump).
[[gnu::noinline, gnu::cold]] int noted_next(void* handle) {
  VORNREF_CODE_CALL(NextCaseBatch, (Ptr{handle}));
  return call.code(next_in_batch(handle));
}

[[gnu::noinline, gnu::cold]] int noted_number(int index, double* value, int* missing,
                                              void* handle) {
  VORNREF_CODE_CALL(GetNumericValueBatch, (index, Out{value}, Out{missing}, Ptr{handle}));
  return call.code(number_in_batch(index, value, missing, handle));
}

[[gnu::noinline, gnu::cold]] int noted_text(int index, char** value, int width, int* missing,
                                            void* handle) {
  VORNREF_CODE_CALL(GetStringValueBatch, (index, Out{value}, width, Out{missing}, Ptr{handle}));
  return call.code(text_in_batch(index, value, width, missing, handle));
}

}  // namespace
}  // namespace vornref

using namespace vornref;

extern "C" {

void* FetchManyCases(int batch_size, int* types, int count, int* err) {
  VORNREF_ERR_CALL(FetchManyCases, err, nullptr,
                   (batch_size, TypeTable{types, count}, count, Out{err}));
  Cursor* c = cursor();
  int code = code::kOk;
  if (c == nullptr || c->ds == nullptr) code = code::kNoCursor;
  else if (batch_size < 1) code = code::kBadBatchSize;
  else if (!types_match(*c->ds, types, count)) code = code::kTypeTableMismatch;
  else if (batch() != nullptr) code = code::kBatchOutstanding;
  if (code != code::kOk) {
    *err = call.code(code);
    return nullptr;
  }
  Batch* b = new Batch;
  b->ds = c->ds;
  b->first = c->position + 1;
  int n = std::max(0, c->group_end - b->first);
  if (n > batch_size) n = batch_size;
  if (batch_cap() > 0 && n > batch_cap()) n = batch_cap();
  if (dialect().batch_limit > 0 && n > dialect().batch_limit) n = dialect().batch_limit;
  b->count = n;
  b->row = -1;
  set_batch(b);
  hand_out(b, "batch");
  *err = call.code(n == batch_size ? code::kOk : code::kShortBatch);
  return b;
}

// Moves the batch, and the cursor with it, to its next case.  When the
// batch is used up: 1900 if the group goes on, 35 at a split boundary,
// 33 at the end of the data.
//
// These three run once per case or cell.  While the journal is off and no
// fault is set, a call is counted and its outputs checked, nothing more;
// its code goes out in the dialect's numbering (reported()).
VORNREF_PER_CELL int NextCaseBatch(void* handle) {
  if (!quiet()) return noted_next(handle);
  count_call(Fn::NextCaseBatch);
  return reported(next_in_batch(handle));
}

VORNREF_PER_CELL int GetNumericValueBatch(int index, double* value, int* missing, void* handle) {
  if (!quiet()) return noted_number(index, value, missing, handle);
  count_call(Fn::GetNumericValueBatch);
  if (value == nullptr || missing == nullptr) return reported(code::kInvalidArgument);
  return reported(number_in_batch(index, value, missing, handle));
}

VORNREF_PER_CELL int GetStringValueBatch(int index, char** value, int width, int* missing,
                                         void* handle) {
  if (!quiet()) return noted_text(index, value, width, missing, handle);
  count_call(Fn::GetStringValueBatch);
  if (value == nullptr || missing == nullptr) return reported(code::kInvalidArgument);
  return reported(text_in_batch(index, value, width, missing, handle));
}

// A null handle is nothing to clear.
int ClearBatchVornData(void* handle) {
  VORNREF_CODE_CALL(ClearBatchVornData, (Ptr{handle}));
  if (handle == nullptr) return call.code(code::kOk);
  Batch* b = batch();
  if (handle != b) return call.code(code::kNoSuchBatch);
  take_back(b, "batch");
  delete b;
  set_batch(nullptr);
  return call.code(code::kOk);
}

}  // extern "C"

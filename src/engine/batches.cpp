// Batches of whole cases fetched through the case cursor.  A batch refers
// to the dataset's columns (nothing is copied), so every value read costs
// the same whatever the batch size.  One batch at a time.  The per-case
// and per-cell functions (NextCaseBatch, the batch reads) are in cells.h.

#include "casedata.h"

namespace vornref {

namespace {

bool types_match(const Dataset& ds, const int* types, int count) {
  if (types == nullptr || count != static_cast<int>(ds.variables.size())) return false;
  for (int i = 0; i < count; ++i) {
    if (types[i] != ds.variables[i].type) return false;
  }
  return true;
}

}  // namespace

namespace work {

void* FetchManyCases(int batch_size, int* types, int count, int* err) {
  Cursor* c = cursor();
  if (c == nullptr || c->ds == nullptr) *err = code::kNoCursor;
  else if (batch_size < 1) *err = code::kBadBatchSize;
  else if (!types_match(*c->ds, types, count)) *err = code::kTypeTableMismatch;
  else if (batch() != nullptr) *err = code::kBatchOutstanding;
  if (*err != code::kOk) return nullptr;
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
  if (n != batch_size) *err = code::kShortBatch;
  return b;
}

// A null handle is nothing to clear.
int ClearBatchVornData(void* handle) {
  if (handle == nullptr) return code::kOk;
  Batch* b = batch();
  if (handle != b) return code::kNoSuchBatch;
  take_back(b, "batch");
  delete b;
  set_batch(nullptr);
  return code::kOk;
}

}  // namespace work
}  // namespace vornref

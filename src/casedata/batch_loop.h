// The batch loop shared by the bulk reader and the split-group reader: the
// requested variables and their columns, the type table and batch size,
// fetching and advancing batches, reading one case into the columns,
// growing and trimming them.
//
// R errors: the readers hold a batch (and the bulk reader a cursor) while
// they allocate columns and strings.  Each reader keeps its engine
// resources and buffers in the guards below, outside host::Unwind::run(),
// and does all of its work inside one run(); the functions here hold no
// objects with destructors, so an R error unwinds through them and the
// guards give everything back.
#ifndef VORN_CASEDATA_BATCH_LOOP_H
#define VORN_CASEDATA_BATCH_LOOP_H

#include "../backend/calls.h"
#include "../host/host.h"

namespace vorn::casedata {

// Whole cases fetched per batch fit in this many bytes.
inline constexpr int kBatchBudget = 0xA00000;
// The only codes of the batch functions with a meaning of their own here
// are those the contract fixes (codes::kShortBatch, a usable batch with
// fewer cases than asked; codes::kBatchUsedUp, the batch has no further
// case).  Every other code of NextCaseBatch means that no further case
// follows: the data or the split group ends, whichever the engine means by
// it (its numbers are its own), so a NextCaseBatch that fails mid-read
// cannot be told from the end.
using codes::kBatchUsedUp;
using codes::kShortBatch;

// The readers' loops take a user interrupt, and report their progress to
// the caller's R function, through host::Progress::poll(): they run inside
// host::Unwind::run(), so the guards give the cursor, the batch and the
// buffers back on the way out.

// Calloc'd scratch of one read, freed with the object.  String variables
// get one zero-filled buffer of width + 1 bytes each, reused for every
// cell of that variable.
class Scratch {
 public:
  Scratch() = default;
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Room for n requested variables; false when memory is short.
  bool reserve(int n);
  // The buffer of requested variable i, of type[i] + 1 bytes (rounded up
  // to whole 8-byte words, so that clearing it takes a few stores).
  bool reserve_buffer(int i);
  // The type table of `count` variables.
  bool reserve_table(int count);

  int n = 0;
  int* index = nullptr;      // variable indices
  int* type = nullptr;       // their type codes
  char** buffer = nullptr;   // string buffers (null for numbers)
  double** numbers = nullptr;  // where numeric cells go, kept current
  SEXP* columns = nullptr;     // the columns themselves, kept current
  // Buffered: numeric cells go to C buffers that grow in place, and their
  // R columns are made once by settle().  Many short reads (split groups)
  // then never copy R columns while they grow.
  bool buffered = false;
  bool all_numbers = false;    // every requested variable numeric
  double** held = nullptr;     // the C buffers (buffered numeric columns)
  // Cells each C buffer has room for: the columns' capacity at first, then
  // at least a batch's cases, so that a group read from one batch grows
  // its buffers once (a batch of whole cases fits the batch budget, and so
  // do the buffers).
  R_xlen_t held_room = 0;
  int count = 0;             // variables of the active dataset
  int* table = nullptr;      // their type codes
  int batch_size = 1;
};

// The batch handle, cleared when the guard goes (a null handle included,
// as the engine expects ClearBatchVornData to be called either way).
class BatchGuard {
 public:
  BatchGuard() = default;
  ~BatchGuard() { ClearBatchVornData(handle); }
  BatchGuard(const BatchGuard&) = delete;
  BatchGuard& operator=(const BatchGuard&) = delete;
  void* handle = nullptr;
};

// Reads the indices of `variables` and gives each requested variable its
// type, checks its name and allocates its column of `capacity` cells.
// False with the code in *err at the first failure.
bool prepare(Scratch& s, SEXP variables, SEXP result, R_xlen_t capacity, int* err);

// The type table of the active dataset and the batch size from it.
// False with the engine's code in *err when the count or a type cannot be
// had (a wrong table would misread every case), 8013 when memory is short.
bool type_table(Scratch& s, int* err);

// Fetches the next batch of whole cases; its code goes to *code.
void* fetch(const Scratch& s, int* code);
inline bool usable(int code) { return code == 0 || code == kShortBatch; }

// Moves to the next case: true when one is current, false when no further
// case follows (the engine's code in *err).  A used-up batch is cleared and
// the next one fetched, out of line; that fetch's own code is not looked
// at: the next NextCaseBatch on its handle tells whether a case follows.
// Inline, once per case.
int refill(const Scratch& s, BatchGuard& batch);
inline bool advance(const Scratch& s, BatchGuard& batch, int* err) {
  int code = NextCaseBatch(batch.handle);
  if (code == kBatchUsedUp) code = refill(s, batch);
  *err = code;
  return code == 0;
}

struct Cells {
  bool keep_user_missing;
  double missing;  // R's NA or NaN
};

// Reads the current case into row `row`; `batch` null reads the cursor's
// current case.  Returns the first non-zero code of a cell.
int read_row(Scratch& s, R_xlen_t row, void* batch, const Cells& cells);

// Doubles the columns (at least to `floor`, at most to `limit`); false
// (kOutOfMemory in *err) when a buffer cannot grow.
bool grow(Scratch& s, SEXP result, R_xlen_t* capacity, R_xlen_t floor, R_xlen_t limit,
          int* err);
void trim(SEXP result, int n, R_xlen_t count);
// The columns of a buffered read as R columns of `length` cells, the
// others trimmed to it.
void settle(Scratch& s, SEXP result, R_xlen_t length);

}  // namespace vorn::casedata

#endif

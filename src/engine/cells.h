// The work of the functions that run once per cell or case: the batch
// reads and NextCaseBatch (batches.cpp), InsertCase and the cell setters
// (datasets.cpp), and IsUTF8mode, asked once per text.  Inline, so that
// their exports (exports.cpp) take it without a call; none of them calls
// anything on its usual path.
#ifndef VORNREF_CELLS_H
#define VORNREF_CELLS_H

#include <cmath>
#include <cstring>

#include "casedata.h"
#include "engine.h"

namespace vornref {

// ---------------------------------------------------------------------------
// Batches.

// The batch's current row, or -1: none is current, or the dataset lost
// cases since (a replaced dataset starts empty).
[[gnu::always_inline]] inline int batch_row(const Batch* b) {
  const int row = b->row;
  return row >= 0 && row < b->ds->cases ? row : -1;
}

// ---------------------------------------------------------------------------
// Editing a named dataset in a data step (datasets.cpp).

// The dataset a call edits: the data step open and the dataset known.
[[gnu::always_inline]] inline Dataset* edited(const char* dataset, int* code) {
  if (!data().in_data_step) {
    *code = code::kNoDataStep;
    return nullptr;
  }
  Dataset* ds = dataset != nullptr ? find_dataset(dataset) : nullptr;
  *code = ds != nullptr ? code::kOk : code::kNoSuchDataset;
  return ds;
}

// Variable `index` of the dataset a call edits, or null with the code; the
// dataset goes to *found when asked for.
[[gnu::always_inline]] inline Variable* edited_variable(const char* dataset, int index,
                                                       int* code, Dataset** found = nullptr) {
  Dataset* ds = edited(dataset, code);
  if (ds == nullptr) return nullptr;
  if (index < 0 || index >= static_cast<int>(ds->variables.size())) {
    *code = code::kNoSuchVariable;
    return nullptr;
  }
  if (found != nullptr) *found = ds;
  return &ds->variables[index];
}

// The cell (case, variable) of the dataset a call edits.
[[gnu::always_inline]] inline Variable* edited_cell(const char* dataset, int case_index,
                                                   int variable_index, int* code,
                                                   Dataset** found) {
  Variable* v = edited_variable(dataset, variable_index, code, found);
  if (v == nullptr) return nullptr;
  if (case_index < 0 || case_index >= (*found)->cases) {
    *code = code::kNoSuchCase;
    return nullptr;
  }
  return v;
}

namespace work {

// Moves the batch, and the cursor with it, to its next case.  When the
// batch is used up: 1900 if the group goes on, 35 at a split boundary,
// 33 at the end of the data.
[[gnu::always_inline]] inline int NextCaseBatch(void* handle) {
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

[[gnu::always_inline]] inline int GetNumericValueBatch(int index, double* value, int* missing,
                                                       void* handle) {
  const Batch* b = batch();
  if (handle == nullptr || handle != b) return code::kNoSuchBatch;
  const int row = batch_row(b);
  if (row < 0) return code::kNoCurrentBatchCase;
  return read_number(*b->ds, index, row, value, missing);
}

[[gnu::always_inline]] inline int GetStringValueBatch(int index, char** value, int width,
                                                      int* missing, void* handle) {
  const Batch* b = batch();
  if (handle == nullptr || handle != b) return code::kNoSuchBatch;
  const int row = batch_row(b);
  if (row < 0) return code::kNoCurrentBatchCase;
  return read_text(*b->ds, index, row, value, width, missing);
}

// A case written after the last is appended.
[[gnu::always_inline]] inline int InsertCase(const char* dataset, int case_index) {
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return result;
  if (case_index < 0 || case_index > ds->cases) return code::kNoSuchCase;
  insert_case(*ds, case_index);
  return code::kOk;
}

// A number that is not finite is stored as the system-missing value.
[[gnu::always_inline]] inline int SetNCellValue(const char* dataset, int case_index,
                                                int variable_index, double value) {
  int result;
  Dataset* ds = nullptr;
  Variable* v = edited_cell(dataset, case_index, variable_index, &result, &ds);
  if (v == nullptr) return result;
  if (v->type != 0) return code::kTypeMismatch;
  ds->columns[variable_index].numbers[case_index] =
      std::isfinite(value) ? value : system_missing();
  return code::kOk;
}

// A text longer than the variable's width is refused, not cut.
[[gnu::always_inline]] inline int SetCCellValue(const char* dataset, int case_index,
                                                int variable_index, const char* value) {
  int result;
  Dataset* ds = nullptr;
  Variable* v = edited_cell(dataset, case_index, variable_index, &result, &ds);
  if (v == nullptr) return result;
  if (v->type == 0) return code::kTypeMismatch;
  const std::size_t length = std::strlen(value);
  if (length > static_cast<std::size_t>(v->type)) return code::kStringTooLong;
  char* cell =
      &ds->columns[variable_index].bytes[static_cast<std::size_t>(case_index) * v->type];
  std::memcpy(cell, value, length);
  std::memset(cell + length, 0, v->type - length);
  return code::kOk;
}

// 1 in Unicode mode, else 0.
[[gnu::always_inline]] inline int IsUTF8mode() { return settings().utf8 ? 1 : 0; }

}  // namespace work
}  // namespace vornref

#endif

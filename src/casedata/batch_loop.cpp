#include "batch_loop.h"

#include <cstdlib>
#include <cstring>

#include "../host/args.h"

namespace vorn::casedata {

Scratch::~Scratch() {
  for (int i = 0; buffer != nullptr && i < n; ++i) std::free(buffer[i]);
  std::free(index);
  std::free(type);
  std::free(buffer);
  std::free(numbers);
  std::free(table);
}

bool Scratch::reserve(int count_requested) {
  const std::size_t k = static_cast<std::size_t>(count_requested) + 1;
  index = static_cast<int*>(std::calloc(k, sizeof(int)));
  type = static_cast<int*>(std::calloc(k, sizeof(int)));
  buffer = static_cast<char**>(std::calloc(k, sizeof(char*)));
  numbers = static_cast<double**>(std::calloc(k, sizeof(double*)));
  if (index == nullptr || type == nullptr || buffer == nullptr || numbers == nullptr) {
    return false;
  }
  n = count_requested;
  return true;
}

bool Scratch::reserve_buffer(int i) {
  buffer[i] = static_cast<char*>(std::calloc(static_cast<std::size_t>(type[i]) + 1, 1));
  return buffer[i] != nullptr;
}

bool Scratch::reserve_table(int variables) {
  count = variables > 0 ? variables : 0;
  table = static_cast<int*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(int)));
  return table != nullptr;
}

SEXP refused(int n, int code) {
  SEXP result = Rf_protect(host::structured_result(n));
  host::set_code_tail(result, code);
  Rf_unprotect(1);
  return result;
}

namespace {

void refresh(Scratch& s, SEXP result) {
  for (int i = 0; i < s.n; ++i) {
    SEXP column = VECTOR_ELT(result, i);
    s.numbers[i] = s.type[i] == 0 && column != R_NilValue ? REAL(column) : nullptr;
  }
}

}  // namespace

bool prepare(Scratch& s, SEXP variables, SEXP result, R_xlen_t capacity, int* err) {
  for (int i = 0; i < s.n; ++i) {
    s.index[i] = host::index_at(variables, i);
    s.type[i] = GetVariableType(s.index[i], err);
    if (*err != 0) return false;
    GetVariableName(s.index[i], err);
    if (*err != 0) return false;
    if (s.type[i] != 0 && !s.reserve_buffer(i)) {
      *err = codes::kOutOfMemory;
      return false;
    }
    SET_VECTOR_ELT(result, i, Rf_allocVector(s.type[i] == 0 ? REALSXP : STRSXP, capacity));
  }
  refresh(s, result);
  return true;
}

bool type_table(Scratch& s, int* err) {
  int local = 0;
  if (!s.reserve_table(GetVariableCount(&local))) {
    *err = codes::kOutOfMemory;
    return false;
  }
  long long width = 0;
  for (int i = 0; i < s.count; ++i) {
    s.table[i] = GetVariableType(i, &local);
    if (s.table[i] == 0) width += 8;
    else if (s.table[i] > 0) width += s.table[i];
  }
  // A dataset without variables has cases of no width: one batch holds
  // as many as the budget has bytes, with no division by zero.
  if (width < 1) width = 1;
  s.batch_size = width >= kBatchBudget ? 1 : static_cast<int>(kBatchBudget / width);
  return true;
}

void* fetch(const Scratch& s, int* code) {
  int local = 0;
  void* handle = FetchManyCases(s.batch_size, s.table, s.count, &local);
  *code = local;
  return handle;
}

Step advance(const Scratch& s, BatchGuard& batch, int* err) {
  *err = NextCaseBatch(batch.handle);
  if (*err == kBatchUsedUp) {
    ClearBatchVornData(batch.handle);
    batch.handle = nullptr;
    int code = 0;
    batch.handle = fetch(s, &code);
    if (!usable(code)) {
      *err = code;
      return Step::kFailed;
    }
    *err = NextCaseBatch(batch.handle);
  }
  return *err == 0 ? Step::kCase : Step::kEnd;
}

int read_row(Scratch& s, SEXP result, R_xlen_t row, void* batch, const Cells& cells) {
  for (int i = 0; i < s.n; ++i) {
    int flag = 0;
    int code;
    if (s.type[i] == 0) {
      double value = 0;
      code = batch != nullptr ? GetNumericValueBatch(s.index[i], &value, &flag, batch)
                              : GetNumericValue(s.index[i], &value, &flag);
      if (code != 0) return code;
      const bool missing = flag == 2 || (flag == 1 && !cells.keep_user_missing);
      s.numbers[i][row] = missing ? cells.missing : value;
    } else {
      const int width = s.type[i];
      std::memset(s.buffer[i], 0, static_cast<std::size_t>(width) + 1);
      char* text = s.buffer[i];
      code = batch != nullptr ? GetStringValueBatch(s.index[i], &text, width, &flag, batch)
                              : GetStringValue(s.index[i], &text, width, &flag);
      if (code != 0) return code;
      SET_STRING_ELT(VECTOR_ELT(result, i), row,
                     flag == 1 && !cells.keep_user_missing ? NA_STRING
                                                           : host::make_string(text));
    }
  }
  return 0;
}

void grow(Scratch& s, SEXP result, R_xlen_t* capacity, R_xlen_t floor, R_xlen_t limit) {
  R_xlen_t next = *capacity * 2;
  if (next < floor) next = floor;
  if (next > limit) next = limit;
  for (int i = 0; i < s.n; ++i) {
    SET_VECTOR_ELT(result, i, Rf_xlengthgets(VECTOR_ELT(result, i), next));
  }
  *capacity = next;
  refresh(s, result);
}

void trim(SEXP result, int n, R_xlen_t count) {
  for (int i = 0; i < n; ++i) {
    SEXP column = VECTOR_ELT(result, i);
    if (column != R_NilValue && XLENGTH(column) != count) {
      SET_VECTOR_ELT(result, i, Rf_xlengthgets(column, count));
    }
  }
}

}  // namespace vorn::casedata

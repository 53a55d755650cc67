/*
 * Reads cases from the backend into R columns, working through the parallel arrays of a Scratch.
 * The arrays are reserved first, then prepare fills in types and destinations, read_row stores one
 * case at a time, and grow makes room for more rows. Batch reads also need type_table, which sets
 * the batch size that fetch and refill use. Numbers go either straight into R vectors or into held
 * C buffers, which settle copies into R at the end; trim cuts columns to the rows read.
 */
#include "batch_loop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../host/args.h"

namespace vorn::casedata {

Scratch::~Scratch() {
  for (int i = 0; buffer != nullptr && i < n; ++i) std::free(buffer[i]);
  std::free(index);
  std::free(type);
  std::free(buffer);
  for (int i = 0; held != nullptr && i < n; ++i) std::free(held[i]);
  std::free(held);
  std::free(numbers);
  std::free(columns);
  std::free(table);
}

bool Scratch::reserve(int count_requested) {
  // One spare element means a count of 0 still allocates something, so null can only mean a lack
  // of memory.
  const std::size_t k = static_cast<std::size_t>(count_requested) + 1;
  index = static_cast<int*>(std::calloc(k, sizeof(int)));
  type = static_cast<int*>(std::calloc(k, sizeof(int)));
  buffer = static_cast<char**>(std::calloc(k, sizeof(char*)));
  numbers = static_cast<double**>(std::calloc(k, sizeof(double*)));
  columns = static_cast<SEXP*>(std::calloc(k, sizeof(SEXP)));
  held = static_cast<double**>(std::calloc(k, sizeof(double*)));
  if (index == nullptr || type == nullptr || buffer == nullptr || numbers == nullptr ||
      columns == nullptr || held == nullptr) {
    return false;
  }
  // Set last, so a loop over n never meets an array that failed to allocate.
  n = count_requested;
  return true;
}

namespace {

// Room for the text and its ending zero in whole 8-byte words: width 7 gives 15 / 8 = 1 word,
// width 8 gives 16 / 8 = 2.
std::size_t words_of(int width) { return (static_cast<std::size_t>(width) + 8) / 8; }

// Zero-fills a string buffer of `width` + 1 bytes, word by word.
inline void clear(char* buffer, int width) {
  const std::size_t words = words_of(width);
  // This may write up to 7 bytes beyond width + 1, which fits because reserve_buffer allocates the
  // same number of words.
  for (std::size_t k = 0; k < words; ++k) std::memset(buffer + 8 * k, 0, 8);
}

}  // namespace

bool Scratch::reserve_buffer(int i) {
  buffer[i] = static_cast<char*>(std::calloc(words_of(type[i]), 8));
  return buffer[i] != nullptr;
}

bool Scratch::reserve_table(int variables) {
  count = variables > 0 ? variables : 0;
  table = static_cast<int*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(int)));
  return table != nullptr;
}

namespace {

// The cached pointers go stale when a column is replaced or a held buffer moves, so this must run
// after either.
void refresh(Scratch& s, SEXP result) {
  for (int i = 0; i < s.n; ++i) {
    SEXP column = VECTOR_ELT(result, i);
    s.columns[i] = column;
    if (s.held[i] != nullptr) s.numbers[i] = s.held[i];
    else s.numbers[i] = s.type[i] == 0 && column != R_NilValue ? REAL(column) : nullptr;
  }
}

bool hold(Scratch& s, int i, R_xlen_t capacity) {
  // The extra cell keeps the size above zero. If realloc fails, the old block stays in held[i] for
  // the destructor to free.
  void* grown = std::realloc(s.held[i], static_cast<std::size_t>(capacity + 1) * sizeof(double));
  if (grown == nullptr) return false;
  s.held[i] = static_cast<double*>(grown);
  return true;
}

// Reads the current case, from the batch or (kBatch false) from the
// cursor.  Everything a cell needs is loaded once per case.
template <bool kBatch>
int read_cells(const Scratch& s, R_xlen_t row, void* batch, const Cells& cells) {
  const int n = s.n;
  const int* const index = s.index;
  const int* const type = s.type;
  const bool keep = cells.keep_user_missing;
  const double missing = cells.missing;
  for (int i = 0; i < n; ++i) {
    int flag = 0;
    const int width = type[i];
    if (width == 0) {
      double value = 0;
      const int code = kBatch ? GetNumericValueBatch(index[i], &value, &flag, batch)
                              : GetNumericValue(index[i], &value, &flag);
      if (code != 0) return code;
      // Flag 2 always stores the missing value, flag 1 only when user-missing values are not kept.
      s.numbers[i][row] = flag == 2 || (flag == 1 && !keep) ? missing : value;
    } else {
      char* text = s.buffer[i];
      // Cleared for each cell, so nothing of a longer earlier text remains behind a shorter one.
      clear(text, width);
      const int code = kBatch ? GetStringValueBatch(index[i], &text, width, &flag, batch)
                              : GetStringValue(index[i], &text, width, &flag);
      if (code != 0) return code;
      SET_STRING_ELT(s.columns[i], row,
                     flag == 1 && !keep ? NA_STRING : backend::make_string(text));
    }
  }
  return 0;
}

}  // namespace

bool prepare(Scratch& s, SEXP variables, SEXP result, R_xlen_t capacity, int* err) {
  for (int i = 0; i < s.n; ++i) {
    s.index[i] = host::index_at(variables, i);
    s.type[i] = GetVariableType(s.index[i], err);
    if (*err != 0) return false;
    // The name itself is dropped; the call is made for its error code.
    GetVariableName(s.index[i], err);
    if (*err != 0) return false;
    if ((s.type[i] != 0 && !s.reserve_buffer(i)) ||
        (s.type[i] == 0 && s.buffered && !hold(s, i, capacity))) {
      *err = codes::kOutOfMemory;
      return false;
    }
    // A held column gets no R vector yet; settle creates it once the length is known.
    if (s.held[i] == nullptr) {
      SET_VECTOR_ELT(result, i, Rf_allocVector(s.type[i] == 0 ? REALSXP : STRSXP, capacity));
    }
  }
  s.held_room = capacity;
  refresh(s, result);
  s.all_numbers = true;
  // One string column is enough to rule out read_numbers, which never looks at a type.
  for (int i = 0; i < s.n; ++i) s.all_numbers = s.all_numbers && s.type[i] == 0;
  return true;
}

bool type_table(Scratch& s, int* err) {
  int local = 0;
  const int count = GetVariableCount(&local);
  if (local != 0) {
    *err = local;
    return false;
  }
  if (!s.reserve_table(count)) {
    *err = codes::kOutOfMemory;
    return false;
  }
  // Bytes per case: two numbers and a string of width 20 make 8 + 8 + 20 = 36.
  long long width = 0;
  for (int i = 0; i < s.count; ++i) {
    s.table[i] = GetVariableType(i, &local);
    if (local != 0) {
      *err = local;
      return false;
    }
    if (s.table[i] == 0) width += 8;
    else if (s.table[i] > 0) width += s.table[i];
  }
  // A dataset without variables has cases of no width: one batch holds
  // as many as the budget has bytes, with no division by zero.
  if (width < 1) width = 1;
  // The division rounds down; a case as wide as the budget or wider still gets a batch of one.
  s.batch_size = width >= kBatchBudget ? 1 : static_cast<int>(kBatchBudget / width);
  return true;
}

void* fetch(const Scratch& s, int* code) {
  int local = 0;
  void* handle = FetchManyCases(s.batch_size, s.table, s.count, &local);
  *code = local;
  return handle;
}

int refill(const Scratch& s, BatchGuard& batch) {
  // The old batch is released before the next is fetched, and the handle is nulled in between so
  // that it never points to a cleared batch.
  ClearBatchVornData(batch.handle);
  batch.handle = nullptr;
  int code = 0;
  batch.handle = fetch(s, &code);
  // The caller gets the code of this step onto the new batch, not the code of the fetch.
  return NextCaseBatch(batch.handle);
}

// The same for a read of numbers only from a batch, the usual bulk read:
// the loop keeps everything it needs in registers.
int read_numbers(const Scratch& s, R_xlen_t row, void* batch, const Cells& cells) {
  const int n = s.n;
  const int* const index = s.index;
  double* const* const numbers = s.numbers;
  const auto number = GetNumericValueBatch;
  // Eight doubles fill 64 bytes, a common cache line, so one prefetch per eight rows is enough; it
  // reaches 128 rows, or 1024 bytes, ahead.
  if ((row & 7) == 0) {
    for (int i = 0; i < n; ++i) __builtin_prefetch(numbers[i] + row + 128, 1);
  }
  for (int i = 0; i < n; ++i) {
    double value = 0;
    int flag = 0;
    const int code = number(index[i], &value, &flag, batch);
    if (code != 0) return code;
    // Testing for 0 first leaves an ordinary value with a single comparison.
    if (flag != 0 && (flag == 2 || (flag == 1 && !cells.keep_user_missing))) {
      value = cells.missing;
    }
    numbers[i][row] = value;
  }
  return 0;
}

int read_row(Scratch& s, R_xlen_t row, void* batch, const Cells& cells) {
  // A null batch selects the cursor calls.
  if (batch == nullptr) return read_cells<false>(s, row, nullptr, cells);
  return s.all_numbers ? read_numbers(s, row, batch, cells)
                       : read_cells<true>(s, row, batch, cells);
}

bool grow(Scratch& s, SEXP result, R_xlen_t* capacity, R_xlen_t floor, R_xlen_t limit,
          int* err) {
  // Doubles, then raises to the floor, then cuts to the limit, which wins: capacity 1000 with
  // limit 1800 gives 1800.
  R_xlen_t next = *capacity * 2;
  if (next < floor) next = floor;
  if (next > limit) next = limit;
  const bool roomy = next <= s.held_room;
  // Held buffers take at least a whole batch: if next is 1000 and the batch 4000, they get 4000
  // cells, and later growth up to 4000 needs no realloc.
  const R_xlen_t room = std::max<R_xlen_t>(next, s.batch_size);
  for (int i = 0; i < s.n; ++i) {
    if (s.held[i] != nullptr) {
      if (!roomy && !hold(s, i, room)) {
        *err = codes::kOutOfMemory;
        // Buffers before the failing one may have moved already, so the pointers are renewed here
        // too.
        refresh(s, result);
        return false;
      }
    } else {
      SET_VECTOR_ELT(result, i, Rf_xlengthgets(VECTOR_ELT(result, i), next));
    }
  }
  if (!roomy) s.held_room = room;
  *capacity = next;
  refresh(s, result);
  return true;
}

void settle(Scratch& s, SEXP result, R_xlen_t length) {
  for (int i = 0; i < s.n; ++i) {
    if (s.held[i] == nullptr) continue;
    SEXP column = Rf_allocVector(REALSXP, length);
    // Stored in result at once, which keeps the column reachable while later ones are allocated.
    SET_VECTOR_ELT(result, i, column);
    if (length > 0) {
      std::memcpy(REAL(column), s.held[i], static_cast<std::size_t>(length) * sizeof(double));
    }
  }
  trim(result, s.n, length);
}

void trim(SEXP result, int n, R_xlen_t count) {
  for (int i = 0; i < n; ++i) {
    SEXP column = VECTOR_ELT(result, i);
    // Columns that already have the right length are left alone, which spares a copy.
    if (column != R_NilValue && XLENGTH(column) != count) {
      SET_VECTOR_ELT(result, i, Rf_xlengthgets(column, count));
    }
  }
}

}  // namespace vorn::casedata

/* The benchmark's own baselines: what the library's bulk paths would cost
 * if the engine's data were a plain C array, plus a clock and the bare
 * call forms.  Loaded with dyn.load by bench.R; not part of the package. */
#include <sys/mman.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <R.h>
#include <Rinternals.h>

/* Seconds on the monotonic clock. */
SEXP bench_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return Rf_ScalarReal((double)t.tv_sec + (double)t.tv_nsec * 1e-9);
}

/* ------------------------------------------------------------------------
 * Numbers: k columns of n doubles held in C, as an engine holds them. */
static double* numbers = NULL;
static R_xlen_t numbers_n = 0;
static int numbers_k = 0;

/* Cell (i, j) is i * (j + 1), as the engine's `fixture cases` makes it. */
SEXP bench_prepare_numbers(SEXP n_, SEXP k_) {
  const R_xlen_t n = (R_xlen_t)Rf_asReal(n_);
  const int k = Rf_asInteger(k_);
  free(numbers);
  numbers = malloc((size_t)n * (size_t)k * sizeof(double));
  if (numbers == NULL) Rf_error("out of memory");
  for (int j = 0; j < k; ++j) {
    for (R_xlen_t i = 0; i < n; ++i) numbers[j * n + i] = (double)i * (j + 1);
  }
  numbers_n = n;
  numbers_k = k;
  return R_NilValue;
}

/* The readers' result form: k fresh columns of n cells of `type`, then
 * the code (0 until the caller sets it), protected once; the caller
 * unprotects it. */
static SEXP reader_result(int k, SEXPTYPE type, R_xlen_t n) {
  SEXP result = PROTECT(Rf_allocVector(VECSXP, k + 1));
  for (int j = 0; j < k; ++j) SET_VECTOR_ELT(result, j, Rf_allocVector(type, n));
  SET_VECTOR_ELT(result, k, Rf_ScalarInteger(0));
  return result;
}

/* The stand-ins' code in the result: 33 (no further case) ends a read
 * well. */
static void set_code(SEXP result, int k, int code) {
  SET_VECTOR_ELT(result, k, Rf_ScalarInteger(code == 33 ? 0 : code));
}

/* The read's copy bound: the reader's result form (k fresh columns and a
 * code), each column filled with one memcpy. */
SEXP bench_copy_out(void) {
  SEXP result = reader_result(numbers_k, REALSXP, numbers_n);
  for (int j = 0; j < numbers_k; ++j) {
    memcpy(REAL(VECTOR_ELT(result, j)), numbers + j * numbers_n,
           (size_t)numbers_n * sizeof(double));
  }
  UNPROTECT(1);
  return result;
}

/* The write's copy bound: every numeric column of a list copied with one
 * memcpy into fresh memory from the system (as an engine's storage grows
 * into it), all held at once as an engine holds a dataset, then released. */
SEXP bench_copy_in(SEXP columns) {
  const R_xlen_t k = XLENGTH(columns);
  void** copies = calloc((size_t)k + 1, sizeof(void*));
  size_t* sizes = calloc((size_t)k + 1, sizeof(size_t));
  if (copies == NULL || sizes == NULL) Rf_error("out of memory");
  for (R_xlen_t j = 0; j < k; ++j) {
    SEXP column = VECTOR_ELT(columns, j);
    sizes[j] = (size_t)XLENGTH(column) * sizeof(double) + 1;
    copies[j] = mmap(NULL, sizes[j], PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copies[j] == MAP_FAILED) {
      copies[j] = NULL;
      break;
    }
    memcpy(copies[j], REAL(column), sizes[j] - 1);
  }
  for (R_xlen_t j = 0; j < k; ++j) {
    if (copies[j] != NULL) munmap(copies[j], sizes[j]);
  }
  free(copies);
  free(sizes);
  return R_NilValue;
}

/* A stand-in for an engine read through one call per case and one
 * indirect call per cell, as the bulk reader reads: each cell call checks
 * its arguments and the batch, then reads the C columns.  Both are called
 * through pointers the compiler cannot see through.  What this costs over
 * bench_copy_out is the floor of any reader built on that contract. */
static R_xlen_t standin_row = -1;

static int standin_next(void* batch) {
  if (batch != numbers) return 39;
  return ++standin_row < numbers_n ? 0 : 33;
}

static int standin_cell(int index, double* value, int* flag, void* batch) {
  if (value == NULL || flag == NULL) return 2;
  if (batch != numbers || standin_row < 0 || standin_row >= numbers_n) return 39;
  if ((unsigned)index >= (unsigned)numbers_k) return 12;
  const double x = numbers[(R_xlen_t)index * numbers_n + standin_row];
  *value = x;
  *flag = x == -1.7976931348623157e308 ? 2 : 0;
  return 0;
}

int (*volatile standin_next_call)(void*) = standin_next;
int (*volatile standin_cell_call)(int, double*, int*, void*) = standin_cell;

SEXP bench_call_per_cell(void) {
  SEXP result = reader_result(numbers_k, REALSXP, numbers_n);
  double** out = (double**)R_alloc((size_t)numbers_k + 1, sizeof(double*));
  for (int j = 0; j < numbers_k; ++j) out[j] = REAL(VECTOR_ELT(result, j));
  int (*next)(void*) = standin_next_call;
  int (*cell)(int, double*, int*, void*) = standin_cell_call;
  int code = 0;
  standin_row = -1;
  for (R_xlen_t row = 0; code == 0 && (code = next(numbers)) == 0; ++row) {
    for (int j = 0; j < numbers_k; ++j) {
      double value = 0;
      int flag = 0;
      code = cell(j, &value, &flag, numbers);
      if (code != 0) break;
      out[j][row] = flag != 0 ? NA_REAL : value;
    }
  }
  set_code(result, numbers_k, code);
  UNPROTECT(1);
  return result;
}

/* ------------------------------------------------------------------------
 * Strings: the texts of a list of character columns, prepared as C texts. */
static char** texts = NULL;
static R_xlen_t texts_n = 0;
static int texts_k = 0;

static void free_texts(void) {
  for (R_xlen_t i = 0; texts != NULL && i < texts_n * texts_k; ++i) free(texts[i]);
  free(texts);
  texts = NULL;
  texts_n = 0;
  texts_k = 0;
}

SEXP bench_prepare_texts(SEXP columns) {
  free_texts();
  const int k = LENGTH(columns);
  const R_xlen_t n = k > 0 ? XLENGTH(VECTOR_ELT(columns, 0)) : 0;
  texts = calloc((size_t)n * (size_t)k + 1, sizeof(char*));
  if (texts == NULL) Rf_error("out of memory");
  texts_n = n;
  texts_k = k;
  for (int j = 0; j < k; ++j) {
    SEXP column = VECTOR_ELT(columns, j);
    for (R_xlen_t i = 0; i < n; ++i) {
      const char* text = CHAR(STRING_ELT(column, i));
      texts[j * n + i] = strdup(text);
      if (texts[j * n + i] == NULL) Rf_error("out of memory");
    }
  }
  return R_NilValue;
}

/* The strings' bound: the reader's result form, each cell made with
 * Rf_mkCharCE from a text prepared beforehand. */
SEXP bench_make_strings(void) {
  SEXP result = reader_result(texts_k, STRSXP, texts_n);
  for (int j = 0; j < texts_k; ++j) {
    SEXP column = VECTOR_ELT(result, j);
    for (R_xlen_t i = 0; i < texts_n; ++i) {
      SET_STRING_ELT(column, i, Rf_mkCharCE(texts[j * texts_n + i], CE_UTF8));
    }
  }
  UNPROTECT(1);
  return result;
}

/* The same stand-in for strings: one call per case, and per cell one
 * indirect call that copies the prepared text into the reader's buffer
 * and one that asks the text's encoding, as the string rule asks it for
 * every string; then Rf_mkCharCE. */
static R_xlen_t standin_text_row = -1;

static int standin_text_next(void* batch) {
  if (batch != texts) return 39;
  return ++standin_text_row < texts_n ? 0 : 33;
}

static int standin_text_cell(int index, char** value, int width, int* flag, void* batch) {
  if (value == NULL || *value == NULL || flag == NULL || width < 0) return 2;
  if (batch != texts || standin_text_row < 0 || standin_text_row >= texts_n) return 39;
  if ((unsigned)index >= (unsigned)texts_k) return 12;
  strncpy(*value, texts[(R_xlen_t)index * texts_n + standin_text_row], (size_t)width);
  *flag = 0;
  return 0;
}

static int standin_utf8(void) { return 1; }

int (*volatile standin_text_next_call)(void*) = standin_text_next;
int (*volatile standin_text_cell_call)(int, char**, int, int*, void*) = standin_text_cell;
int (*volatile standin_utf8_call)(void) = standin_utf8;

SEXP bench_text_call_per_cell(SEXP width_) {
  const int width = Rf_asInteger(width_);
  SEXP result = reader_result(texts_k, STRSXP, texts_n);
  char* buffer = R_alloc((size_t)width + 1, 1);
  int (*next)(void*) = standin_text_next_call;
  int (*cell)(int, char**, int, int*, void*) = standin_text_cell_call;
  int (*utf8)(void) = standin_utf8_call;
  int code = 0;
  standin_text_row = -1;
  for (R_xlen_t row = 0; code == 0 && (code = next(texts)) == 0; ++row) {
    for (int j = 0; j < texts_k; ++j) {
      memset(buffer, 0, (size_t)width + 1);
      char* text = buffer;
      int flag = 0;
      code = cell(j, &text, width, &flag, texts);
      if (code != 0) break;
      SET_STRING_ELT(VECTOR_ELT(result, j), row,
                     utf8() ? Rf_mkCharCE(text, CE_UTF8) : Rf_mkChar(text));
    }
  }
  set_code(result, texts_k, code);
  UNPROTECT(1);
  return result;
}

/* ------------------------------------------------------------------------
 * Per call. */

/* R's bare .C, with the arguments of ext_GetVariableCount. */
void bench_bare_c(int* count, int* err) {
  (void)count;
  *err = 0;
}

/* R's bare .Call, with the arguments of ext_GetVarTypes: the first back. */
SEXP bench_bare_call(SEXP indices, SEXP err) {
  (void)err;
  return indices;
}

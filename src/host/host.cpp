#include "host.h"

#include "boundary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::host {

namespace {
// The text an output points at after a failed call; R only reads it.
char kEmptyText[] = "";
}  // namespace

namespace {
// Whether the error-slot vector can take the code in place.  An ALTREP
// vector (a compact sequence) cannot: its data exist only once expanded,
// which for 1:2e9 means gigabytes.
bool takes_code(SEXP errv) {
  return TYPEOF(errv) == INTSXP && XLENGTH(errv) > 0 && !ALTREP(errv);
}
}  // namespace

int* error_slot(SEXP errv, int* scratch) {
  if (takes_code(errv)) return INTEGER(errv);
  *scratch = 0;
  return scratch;
}

void text_out(char** out, const char* text, int err) {
  *out = (err != 0 || text == nullptr) ? kEmptyText : const_cast<char*>(text);
}

void text_out_copy(Unwind& unwind, char** out, const char* text) {
  unwind.run([&]() -> SEXP {
    const std::size_t length = std::strlen(text);
    char* copy = R_alloc(length + 1, 1);
    std::memcpy(copy, text, length + 1);
    *out = copy;
    return R_NilValue;
  });
}

namespace {
SEXP allocate_bytes(void* bytes) {
  return Rf_allocVector(RAWSXP, static_cast<R_xlen_t>(*static_cast<std::size_t*>(bytes)));
}
SEXP refused(SEXP, void*) { return R_NilValue; }
}  // namespace

bool can_allocate(std::size_t bytes) {
  return R_tryCatchError(allocate_bytes, &bytes, refused, nullptr) != R_NilValue;
}

// Constructed inside Unwind::run(): installing the symbol may allocate.
Progress::Progress(SEXP owner) : hook_(R_NilValue) {
  SEXP hook = Rf_getAttrib(owner, Rf_install("progress"));
  if (Rf_isFunction(hook)) hook_ = hook;
}

void Progress::report(R_xlen_t done) const {
  SEXP steps = Rf_protect(Rf_ScalarReal(static_cast<double>(done)));
  SEXP call = Rf_protect(Rf_lang2(hook_, steps));
  Rf_eval(call, R_GlobalEnv);
  Rf_unprotect(2);
}

SEXP code_string(int code) {
  if (code == NA_INTEGER) return Rf_mkChar("NA");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", code);
  return Rf_mkChar(digits);
}

SEXP code_only(int code) {
  SEXP result = Rf_protect(Rf_allocVector(STRSXP, 1));
  SET_STRING_ELT(result, 0, code_string(code));
  Rf_unprotect(1);
  return result;
}

SEXP structured_result(R_xlen_t n) { return Rf_allocVector(VECSXP, n + 1); }

void set_code_tail(SEXP result, int code) {
  SET_VECTOR_ELT(result, XLENGTH(result) - 1, Rf_ScalarInteger(code));
}

SEXP structured_code(R_xlen_t n, int code) {
  SEXP result = Rf_protect(structured_result(n));
  set_code_tail(result, code);
  Rf_unprotect(1);
  return result;
}

SEXP acknowledge(SEXP errv, int code) {
  if (takes_code(errv)) return errv;
  return Rf_ScalarInteger(code);
}

SEXP failure(SEXP errv, Form form, int code) {
  CallSlot err(errv);
  *err = code;
  switch (form) {
    case Form::kTextList:
      return code_only(code);
    case Form::kNumberList:
      return Rf_ScalarInteger(code);
    case Form::kAcknowledgement:
      return acknowledge(errv, code);
    case Form::kStructured:
      return structured_code(0, code);
    case Form::kValueLabels:
      return structured_code(2, code);
  }
  return R_NilValue;
}

TextArray::~TextArray() {
  for (int i = 0; i < count_; ++i) std::free(items_[i]);
  std::free(items_);
}

bool TextArray::reserve(int n) {
  // One slot more than asked, so that an empty array is still an array.
  items_ = static_cast<char**>(std::calloc(static_cast<std::size_t>(n) + 1,
                                           sizeof(char*)));
  count_ = items_ != nullptr ? n : 0;
  return items_ != nullptr;
}

bool TextArray::set(int i, const char* text) {
  const std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(std::calloc(length + 1, 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, length);
  items_[i] = copy;
  return true;
}

}  // namespace vorn::host

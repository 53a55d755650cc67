// Conventions shared by every entry point: the error slot, text going back
// to R, temporary text arrays, the .Call result forms and the guard against
// R errors while the engine holds resources.  Nothing here knows the
// backend; what calls it is in backend/calls.h.
#ifndef VORN_HOST_H
#define VORN_HOST_H

#include <csetjmp>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

#include "codes.h"
#include "r.h"

namespace vorn::host {

// Element 0 of a .Call error-slot vector: the entry point's error slot,
// written in place.  Anything but a non-empty integer vector cannot take a
// code, nor can an ALTREP vector; the slot is then `scratch` and
// acknowledge() returns a new vector.
int* error_slot(SEXP errv, int* scratch);

// The error slot of a .Call entry point, with the scratch integer it falls
// back on kept beside it: `host::CallSlot err(errv);` gives an `err` that
// is used as the int* of the slot.
class CallSlot {
 public:
  explicit CallSlot(SEXP errv) : slot_(error_slot(errv, &scratch_)) {}
  CallSlot(const CallSlot&) = delete;
  CallSlot& operator=(const CallSlot&) = delete;
  operator int*() { return slot_; }

 private:
  int scratch_ = 0;
  int* slot_;
};

// ---------------------------------------------------------------------------
// Text back to R.

// The .C string-output rule: the output points at the backend's text, or at
// an empty text when the call failed.  R copies it when the call returns.
void text_out(char** out, const char* text, int err);

// The error tail of a text list: the code as decimal text, as R's
// Rf_asChar renders an integer.
SEXP code_string(int code);

// A character vector holding only the error tail: the result of a text
// list whose call ended before any list existed.
SEXP code_only(int code);

// The number list: n integers (NA until fill(out) writes them), then the
// code left in *err.
template <class Fill>
SEXP number_list(R_xlen_t n, const int* err, Fill fill) {
  SEXP result = Rf_protect(Rf_allocVector(INTSXP, n + 1));
  int* out = INTEGER(result);
  for (R_xlen_t i = 0; i < n; ++i) out[i] = NA_INTEGER;
  try {
    fill(out);
  } catch (...) {  // from the backend: on to the boundary, balanced
    Rf_unprotect(1);
    throw;
  }
  out[n] = *err;
  Rf_unprotect(1);
  return result;
}

// A long loop takes a user interrupt (Ctrl-C) every this many steps.  The
// interrupt is an R jump: a loop that holds engine resources runs inside
// Unwind::run() (below), so that they are given back on the way out.
inline constexpr int kInterruptEvery = 4096;
inline void poll_interrupt(R_xlen_t steps) {
  if (steps % kInterruptEvery == kInterruptEvery - 1) R_CheckUserInterrupt();
}

// The progress of a long loop, for the R function that shows it: the
// caller hangs an R function of one argument on the list it passes (the
// attribute "progress" of the variables or the columns), and the loop
// calls it with the steps done (cases read or written) where it takes a
// user interrupt, every kInterruptEvery steps.  What the function does,
// printing a bar included, is R's; the library prints nothing itself.  An
// R error in it unwinds as an interrupt does, so the loop runs inside
// Unwind::run().  Without the attribute (anything but a function there)
// the loop costs what poll_interrupt() costs.  The list, an argument of
// the entry point, keeps the function protected.
class Progress {
 public:
  explicit Progress(SEXP owner);
  void poll(R_xlen_t steps) const {
    if (steps % kInterruptEvery != kInterruptEvery - 1) return;
    R_CheckUserInterrupt();
    if (hook_ != R_NilValue) report(steps + 1);
  }

 private:
  void report(R_xlen_t done) const;
  SEXP hook_;
};

// Whether R can allocate `bytes` bytes now, asked with a vector of that
// size under R's tryCatch: a refusal is R's condition there, not an R
// error here.  For buffers far larger than usual only; it costs a call of
// tryCatch.
bool can_allocate(std::size_t bytes);

// The structured result: a list of n elements followed by the code's
// place.  The caller protects it; set_code_tail() fills the code.
SEXP structured_result(R_xlen_t n);
void set_code_tail(SEXP result, int code);
// A structured result of n NULL elements and the code: a call that ended
// before it had anything to deliver.  Unprotected.
SEXP structured_code(R_xlen_t n, int code);

// The error-slot vector, or a fresh one holding the code when the caller's
// could not take it.
SEXP acknowledge(SEXP errv, int code);

// ---------------------------------------------------------------------------
// Guarding engine resources against R errors.
//
// An R error (memory exhausted while allocating) long-jumps over C++
// frames and would skip the destructors that give a string list, a batch or
// a cursor back to the engine.  An entry point that allocates R objects
// while it holds such resources runs inside with_unwind(); each piece of
// work that calls R goes through Unwind::run().  If R jumps inside run(),
// the jump is turned into an exception, the C++ frames unwind normally
// (releasing what they hold) and R's unwind resumes at the boundary.
// The work passed to run() must hold no objects with destructors.

struct UnwindException {
  SEXP token;
};

class Unwind {
 public:
  explicit Unwind(SEXP token) : token_(token) {}

  // A C++ exception thrown by the work (the backend's included) is caught
  // before it reaches R's frames, which it must not unwind, and thrown
  // again once R_UnwindProtect has returned.
  template <class Work>
  SEXP run(Work&& work) {
    Task<Work> task{work, nullptr};
    std::jmp_buf jump;
    if (setjmp(jump) != 0) throw UnwindException{token_};
    SEXP result = R_UnwindProtect(&call<Work>, &task, &cleanup, &jump, token_);
    SETCAR(token_, R_NilValue);
    if (task.failure) std::rethrow_exception(task.failure);
    return result;
  }

 private:
  template <class Work>
  struct Task {
    Work& work;
    std::exception_ptr failure;
  };
  template <class Work>
  static SEXP call(void* data) {
    auto* task = static_cast<Task<Work>*>(data);
    try {
      return task->work();
    } catch (...) {
      task->failure = std::current_exception();
      return R_NilValue;
    }
  }
  static void cleanup(void* jump, Rboolean jumping) {
    if (jumping) std::longjmp(*static_cast<std::jmp_buf*>(jump), 1);
  }
  SEXP token_;
};

// Runs body(Unwind&) and returns its result.  The body must leave the
// protection stack as it found it.
template <class Body>
SEXP with_unwind(Body&& body) {
  SEXP token = Rf_protect(R_MakeUnwindCont());
  SEXP result = R_NilValue;
  try {
    Unwind unwind(token);
    result = body(unwind);
  } catch (UnwindException& e) {
    R_ContinueUnwind(e.token);
  } catch (...) {
    // Any other exception goes on to the entry point's boundary.
    Rf_unprotect(1);
    throw;
  }
  Rf_unprotect(1);
  return result;
}

// ---------------------------------------------------------------------------
// Guards.

// Runs a release call once, when the guard goes.
template <class Release>
class Released {
 public:
  explicit Released(Release release) : release_(std::move(release)) {}
  ~Released() { release_(); }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;

 private:
  Release release_;
};

// ---------------------------------------------------------------------------
// Temporary text arrays for the backend: zero-filled copies of R texts, all
// released with the array.  Nothing here throws or calls R's allocator.
class TextArray {
 public:
  TextArray() = default;
  ~TextArray();
  TextArray(const TextArray&) = delete;
  TextArray& operator=(const TextArray&) = delete;

  // Room for n texts; false when memory is short.
  bool reserve(int n);
  // Copies `text` into slot i; false when memory is short.
  bool set(int i, const char* text);

  char** data() { return items_; }

 private:
  char** items_ = nullptr;
  int count_ = 0;
};

// Points a .C text output at a copy of `text` in memory that R reclaims
// after the call, so that the backend's text can be released at once.
void text_out_copy(Unwind& unwind, char** out, const char* text);

}  // namespace vorn::host

#endif

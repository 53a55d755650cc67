// The boundary between R and the library, written once for every entry
// point: the pointers R hands to a .C entry point and the guard that keeps
// every C++ exception on this side.  The plain forwarders of the entry
// point list (registry/entries.def) build on it in backend/calls.h.
//
// R passes a null pointer for a .C argument of length zero (character(0),
// integer(0), numeric(0)).  No entry point reads through one: an error slot
// without an element ends the call at once, any other null argument is
// refused with kInvalidArgument, both before the backend is asked anything.
//
// No exception leaves an entry point: std::bad_alloc becomes kOutOfMemory,
// anything else kInternalError.  This covers the library's own code and a
// backend whose C interface lets an exception through.  R's own errors are
// long jumps, not exceptions, and are handled by host::with_unwind.
#ifndef VORN_HOST_BOUNDARY_H
#define VORN_HOST_BOUNDARY_H

#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host.h"

namespace vorn::host {

// ---------------------------------------------------------------------------
// How a .C argument reaches the backend.  Each holds R's pointer, tells
// whether R gave an element, and yields the backend's argument.
namespace pass {

// A text: element 0 of a character vector, as R's own pointer.
struct Text {
  char** p;
  const char* get() const { return *p; }
};

// A number read from element 0 and passed by value.
template <class T>
struct Value {
  T* p;
  T get() const { return *p; }
};

// A flag: 0 stays 0, any other value (NA included) becomes 1.
struct Flag {
  int* p;
  int get() const { return *p != 0 ? 1 : 0; }
};

// An output: R's own element, which the backend writes.
template <class T>
struct Out {
  T* p;
  T* get() const { return p; }
};

inline Text text_of(char** p) { return {p}; }
template <class T>
Value<T> value_of(T* p) { return {p}; }
inline Flag flag_of(int* p) { return {p}; }
template <class T>
Out<T> out(T* p) { return {p}; }

}  // namespace pass

// Whether R gave an element for this argument (a raw pointer or one of
// the ways of passing above).
template <class Arg>
bool present(const Arg& arg) {
  if constexpr (std::is_pointer_v<Arg>) {
    return arg != nullptr;
  } else {
    return arg.p != nullptr;
  }
}

// The arguments of one call, as a row of the entry point list writes them.
template <class... Arg>
std::tuple<Arg...> arguments(Arg... args) { return std::tuple<Arg...>(args...); }

// The .C argument check: false when the call must end now.  Without an
// error slot nothing can be reported; a missing argument is reported as
// kInvalidArgument.
template <class... Arg>
bool accept(int* err, const std::tuple<Arg...>& args) {
  if (err == nullptr) return false;
  const bool all = std::apply([](const auto&... a) { return (present(a) && ...); }, args);
  if (!all) *err = codes::kInvalidArgument;
  return all;
}

// ---------------------------------------------------------------------------
// The catch-all.

// The code of the exception being handled.
inline int exception_code() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return codes::kOutOfMemory;
  } catch (...) {
    return codes::kInternalError;
  }
}

// Runs body(); an exception ends it with its code in *err (if there is one).
// The body calls no R function.
template <class Body>
void guard(int* err, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    const int code = exception_code();
    if (err != nullptr) *err = code;
  }
}

// The height of R's protection stack, marked by protecting R_NilValue, so
// that an exception that ends a body while it has objects protected leaves
// the stack as it was before the mark.
class ProtectMark {
 public:
  ProtectMark() { R_ProtectWithIndex(R_NilValue, &mark_); }
  // The normal path: the body left the stack balanced.
  void release() { Rf_unprotect(1); }
  // After an exception: everything protected since the mark goes too.
  void unwind() {
    PROTECT_INDEX top;
    R_ProtectWithIndex(R_NilValue, &top);
    Rf_unprotect(top - mark_ + 1);
  }

 private:
  PROTECT_INDEX mark_;
};

// The same for a body that calls R.
template <class Body>
void guard_r(int* err, Body&& body) noexcept {
  ProtectMark mark;
  try {
    body();
    mark.release();
  } catch (...) {
    const int code = exception_code();
    mark.unwind();
    if (err != nullptr) *err = code;
  }
}

// The result a .Call entry point gives when an exception ends it: the form
// it returns for any failure, carrying the code.
enum class Form {
  kTextList,         // the code as the only text
  kNumberList,       // the code as the only number
  kAcknowledgement,  // the error-slot vector
  kStructured,       // a list holding only the code
  kValueLabels,      // list(NULL, NULL, code)
};

SEXP failure(SEXP errv, Form form, int code);

// Runs a .Call entry point's body; an exception ends it with the code in
// the error slot and in the failure form of its result.  The result is
// made after the handler has finished, so an R error while making it
// jumps over no exception in flight.
template <class Body>
SEXP guard_call(SEXP errv, Form form, Body&& body) noexcept {
  ProtectMark mark;
  int code = codes::kOk;
  try {
    SEXP result = body();
    mark.release();
    return result;
  } catch (...) {
    code = exception_code();
    mark.unwind();
  }
  return failure(errv, form, code);
}

// ---------------------------------------------------------------------------
// The hand-written entry points.

// A hand-written .C entry point: the same argument check and catch-all
// around its own body.
template <class Body, class... Arg>
void run_c(int* err, Body&& body, const std::tuple<Arg...>& args) {
  if (!accept(err, args)) return;
  guard_r(err, body);
}

// The one .C entry point without an error slot: a missing argument or an
// exception ends it silently.
template <class Body, class... Arg>
void run_c_without_slot(Body&& body, const std::tuple<Arg...>& args) {
  int scratch = 0;
  if (!accept(&scratch, args)) return;
  guard_r(nullptr, body);
}

}  // namespace vorn::host

#endif

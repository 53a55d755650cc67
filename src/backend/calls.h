// The backend as the entry points call it: the ensure-loaded step, the
// string rule for the backend's texts, the guard of a backend string list,
// text lists made from the backend's texts, and the plain .C forwarders of
// the entry point list (registry/entries.def).  Built on host/, which
// knows nothing of the backend; the loader itself (loader.cpp) does not
// use it.
#ifndef VORN_BACKEND_CALLS_H
#define VORN_BACKEND_CALLS_H

#include <tuple>
#include <utility>

#include "../host/boundary.h"
#include "../host/host.h"
#include "backend.h"

namespace vorn::backend {

// ---------------------------------------------------------------------------
// The ensure-loaded step.  Loads the backend if needed and stores the code
// in the error slot.  Each entry point names the table entries it calls; a
// null entry (a backend that lacks the function) is reported like a backend
// that cannot be loaded, so no entry point ever calls through null.  The
// entries are taken by reference because LoadLib fills them.
template <class... Entry>
bool ensure_loaded(int* err, Entry&... entries) {
  int code = LoadLib();
  if (code == 0 && !((entries != nullptr) && ...)) code = kNotLoaded;
  *err = code;
  return code == 0;
}

// ---------------------------------------------------------------------------
// Backend-owned memory.

// A string list handed out by the backend, removed exactly once when the
// guard goes, also when the handle is null or came with an error.
class StringList {
 public:
  explicit StringList(void* handle) : handle_(handle) {}
  ~StringList() { RemoveStringList(handle_); }
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  void* handle() const { return handle_; }
  // Its length; a negative length counts as empty.
  int length() const;

 private:
  void* handle_;
};

// ---------------------------------------------------------------------------
// Text from the backend.

// An R string from backend text: marked UTF-8 while the engine is in
// Unicode mode (asked anew for every string), native otherwise.  Inline:
// the case readers make one per string cell.
inline SEXP make_string(const char* text) {
  if (text == nullptr) text = "";
  if (IsUTF8mode != nullptr && IsUTF8mode() != 0) return Rf_mkCharCE(text, CE_UTF8);
  return Rf_mkChar(text);
}

// A text list from a backend string list: n + 1 elements, the texts filled
// only when the code is 0 and the list exists, then the code as text.
// RemoveStringList is left to the list's guard.
SEXP text_list(host::Unwind& unwind, const StringList& list, const int* err);

// The same from a backend text array of `count` items (negative: none).
SEXP text_list(host::Unwind& unwind, char** items, int count, const int* err);

// A whole text-list query over a string list: the ensure-loaded step (for
// `entry` and the list functions), query(err) for the list, the list read
// into a text list and removed on every path.
template <class Entry, class Query>
SEXP string_list_query(SEXP errv, Entry& entry, Query query) {
  host::CallSlot err(errv);
  if (!ensure_loaded(err, entry, GetStringListLength, GetStringFromList,
                     RemoveStringList, IsUTF8mode)) {
    return host::code_only(*err);
  }
  return host::with_unwind([&](host::Unwind& unwind) {
    StringList list(query(err));
    return text_list(unwind, list, err);
  });
}

// ---------------------------------------------------------------------------
// The plain .C forwarders, one per way the backend answers.  Each checks
// its arguments, runs the ensure-loaded step for the one backend function
// it calls, calls it and leaves the code in *err.

// The backend returns the code.
template <class Fn, class... Arg>
void forward_code(int* err, Fn& backend, const std::tuple<Arg...>& args) {
  if (!host::accept(err, args)) return;
  host::guard(err, [&] {
    if (!ensure_loaded(err, backend)) return;
    *err = std::apply([&](const auto&... a) { return backend(a.get()...); }, args);
  });
}

// The backend writes the code itself, through an argument.
template <class Fn, class... Arg>
void forward_void(int* err, Fn& backend, const std::tuple<Arg...>& args) {
  if (!host::accept(err, args)) return;
  host::guard(err, [&] {
    if (!ensure_loaded(err, backend)) return;
    std::apply([&](const auto&... a) { backend(a.get()...); }, args);
  });
}

// The backend returns a number for *result and writes the code itself.
// The number is stored whatever the code.
template <class T, class Fn, class... Arg>
void forward_value(int* err, T* result, Fn& backend, const std::tuple<Arg...>& args) {
  if (!host::accept(err, std::tuple_cat(args, std::make_tuple(result)))) return;
  host::guard(err, [&] {
    if (!ensure_loaded(err, backend)) return;
    *result = std::apply([&](const auto&... a) { return backend(a.get()...); }, args);
  });
}

// The backend returns a text and writes the code itself.  The code is read
// only once the backend has answered (the string-output rule needs it).
template <class Fn, class... Arg>
void forward_text(int* err, char** result, Fn& backend, const std::tuple<Arg...>& args) {
  if (!host::accept(err, std::tuple_cat(args, std::make_tuple(result)))) return;
  host::guard(err, [&] {
    if (!ensure_loaded(err, backend)) return;
    const char* text =
        std::apply([&](const auto&... a) { return backend(a.get()...); }, args);
    host::text_out(result, text, *err);
  });
}

}  // namespace vorn::backend

#endif

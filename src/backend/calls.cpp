#include "calls.h"

namespace vorn::backend {

int StringList::length() const {
  int n = GetStringListLength(handle_);
  return n > 0 ? n : 0;
}

namespace {

// Fills a text list of n texts (when the code is 0) and the tail.
// Elements left unfilled keep R's initial empty string.
template <class Text>
SEXP fill_text_list(host::Unwind& unwind, int n, bool fill, const int* err,
                    Text text) {
  return unwind.run([&]() -> SEXP {
    SEXP result = Rf_protect(Rf_allocVector(STRSXP, n + 1));
    try {
      if (fill && *err == 0) {
        for (int i = 0; i < n; ++i) SET_STRING_ELT(result, i, make_string(text(i)));
      }
    } catch (...) {  // from the backend: on to the boundary, balanced
      Rf_unprotect(1);
      throw;
    }
    SET_STRING_ELT(result, n, host::code_string(*err));
    Rf_unprotect(1);
    return result;
  });
}

}  // namespace

SEXP text_list(host::Unwind& unwind, const StringList& list, const int* err) {
  void* handle = list.handle();
  return fill_text_list(unwind, list.length(), handle != nullptr, err,
                        [handle](int i) { return GetStringFromList(handle, i); });
}

SEXP text_list(host::Unwind& unwind, char** items, int count, const int* err) {
  return fill_text_list(unwind, count > 0 ? count : 0, items != nullptr, err,
                        [items](int i) { return static_cast<const char*>(items[i]); });
}

}  // namespace vorn::backend

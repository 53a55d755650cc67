// Custom attributes, split variables and multiple-response sets: readers of
// the active dataset and writers into a named dataset.
//
// The readers hold backend memory (a text array, a string list, the texts
// of a set) while they build R vectors; guards hand it back on every path,
// an R error while allocating included.  The writers do all their R work
// (rendering texts) before they take any C heap memory.

#include <climits>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../host/args.h"
#include "../registry/entries.h"

using namespace vorn;

namespace {

using host::integer_arg;
using host::is_text;
using host::text_arg;

// A text list from a backend text array, handed back with `release`
// (FreeAttributeNames or FreeAttributes) with the count as delivered.
template <class Query, class Release>
SEXP attribute_reader(int* err, Query query, Release release) {
  return host::with_unwind([&](host::Unwind& unwind) {
    char** items = nullptr;
    int count = 0;
    *err = query(&items, &count);
    host::Released guard([&] { release(items, count); });
    return backend::text_list(unwind, items, count, err);
  });
}

SEXP refused_list(int* err) { return host::code_only(*err = codes::kInvalidArgument); }

// Texts to hand to a writer: the first `count` elements of a checked list,
// rendered as text_arg does, into a protected character vector.
SEXP render_texts(SEXP values, int count) {
  SEXP texts = Rf_protect(Rf_allocVector(STRSXP, count));
  for (int i = 0; i < count; ++i) {
    SET_STRING_ELT(texts, i, text_arg(VECTOR_ELT(values, i)));
  }
  Rf_unprotect(1);
  return texts;
}

// Copies of the rendered texts for the backend; false when memory is short.
bool copy_texts(SEXP texts, host::TextArray& array) {
  const int count = static_cast<int>(XLENGTH(texts));
  if (!array.reserve(count)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array.set(i, R_CHAR(STRING_ELT(texts, i)))) return false;
  }
  return true;
}

// Hands the first `count` texts of `values` to send(array) as a temporary
// text array, released on every path; *err gets send's code, or
// kOutOfMemory when the copies cannot be made.
template <class Send>
void send_texts(SEXP values, int count, int* err, Send send) {
  SEXP texts = Rf_protect(render_texts(values, count));
  {
    host::TextArray array;
    *err = copy_texts(texts, array) ? send(array.data()) : codes::kOutOfMemory;
  }
  Rf_unprotect(1);
}

bool text_list_arg(SEXP values, R_xlen_t count) {
  return host::list_of(values, count, is_text);
}

// The number of values to pass: 0 up to the length of the values list.
bool count_arg(SEXP count, SEXP values, int* n) {
  if (!integer_arg(count, n) || *n == NA_INTEGER || *n < 0) return false;
  return TYPEOF(values) == VECSXP && *n <= XLENGTH(values);
}

}  // namespace

namespace vorn::entry {

SEXP ext_GetVarAttributeNames(SEXP index, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetVarAttributeNames, FreeAttributeNames, IsUTF8mode)) {
    return host::code_only(*err);
  }
  int i;
  if (!integer_arg(index, &i)) return refused_list(err);
  return attribute_reader(
      err, [i](char*** items, int* count) { return GetVarAttributeNames(i, items, count); },
      [](char** items, int count) { FreeAttributeNames(items, count); });
}

SEXP ext_GetVarAttributes(SEXP index, SEXP name, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetVarAttributes, FreeAttributes, IsUTF8mode)) {
    return host::code_only(*err);
  }
  int i;
  if (!integer_arg(index, &i) || !is_text(name)) return refused_list(err);
  SEXP text = Rf_protect(text_arg(name));
  const char* attribute = R_CHAR(text);
  SEXP result = attribute_reader(
      err,
      [i, attribute](char*** items, int* count) {
        return GetVarAttributes(i, attribute, items, count);
      },
      [](char** items, int count) { FreeAttributes(items, count); });
  Rf_unprotect(1);
  return result;
}

SEXP ext_GetDataFileAttributeNames(SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetDataFileAttributeNames, FreeAttributeNames,
                           IsUTF8mode)) {
    return host::code_only(*err);
  }
  return attribute_reader(
      err, [](char*** items, int* count) { return GetDataFileAttributeNames(items, count); },
      [](char** items, int count) { FreeAttributeNames(items, count); });
}

SEXP ext_GetDataFileAttributes(SEXP name, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetDataFileAttributes, FreeAttributes, IsUTF8mode)) {
    return host::code_only(*err);
  }
  if (!is_text(name)) return refused_list(err);
  SEXP text = Rf_protect(text_arg(name));
  const char* attribute = R_CHAR(text);
  SEXP result = attribute_reader(
      err,
      [attribute](char*** items, int* count) {
        return GetDataFileAttributes(attribute, items, count);
      },
      [](char** items, int count) { FreeAttributes(items, count); });
  Rf_unprotect(1);
  return result;
}

// The list's length is asked and the list removed whatever the code.
SEXP ext_GetSplitVariableNames(SEXP errv) {
  return backend::string_list_query(errv, GetSplitVariableNames,
                                 [](int* err) { return GetSplitVariableNames(err); });
}

// A handle that came with an error is neither measured nor removed.
SEXP ext_GetMultiResponseSetNames(SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, GetMultiResponseSetNames, GetStringListLength,
                           GetStringFromList, RemoveStringList, IsUTF8mode)) {
    return host::code_only(*err);
  }
  return host::with_unwind([&](host::Unwind& unwind) {
    void* handle = GetMultiResponseSetNames(err);
    if (*err != 0) return host::code_only(*err);
    backend::StringList list(handle);
    return backend::text_list(unwind, list, err);
  });
}

// list(label, kind, counted value, option, variables, "0") on success,
// list(code) on failure.  After a failure nothing the backend may have set
// is used or released.
SEXP ext_GetMultiResponseSet(SEXP name, SEXP errv) {
  host::CallSlot err(errv);
  auto failed = [&err]() {
    SEXP result = Rf_protect(Rf_allocVector(VECSXP, 1));
    SET_VECTOR_ELT(result, 0, host::code_only(*err));
    Rf_unprotect(1);
    return result;
  };
  if (!backend::ensure_loaded(err, GetMultiResponseSet, GetStringListLength,
                           GetStringFromList, RemoveStringList, FreeString,
                           IsUTF8mode)) {
    return failed();
  }
  if (!is_text(name)) {
    *err = codes::kInvalidArgument;
    return failed();
  }
  SEXP set_name = Rf_protect(text_arg(name));
  SEXP result = host::with_unwind([&](host::Unwind& unwind) {
    char* label = nullptr;
    char* counted_value = nullptr;
    int kind = 0;
    int option = 0;
    void* handle = nullptr;
    GetMultiResponseSet(R_CHAR(set_name), &label, &kind, &counted_value, &option, &handle, err);
    if (*err != 0) return failed();
    host::Released release([&] {
      FreeString(label);
      FreeString(counted_value);
      RemoveStringList(handle);
    });
    return unwind.run([&]() -> SEXP {
      SEXP set = Rf_protect(Rf_allocVector(VECSXP, 6));
      SEXP label_text = Rf_allocVector(STRSXP, 1);
      SET_VECTOR_ELT(set, 0, label_text);
      SET_STRING_ELT(label_text, 0, backend::make_string(label));
      SET_VECTOR_ELT(set, 1, Rf_ScalarInteger(kind));
      SEXP counted_text = Rf_allocVector(STRSXP, 1);
      SET_VECTOR_ELT(set, 2, counted_text);
      SET_STRING_ELT(counted_text, 0, backend::make_string(counted_value));
      SET_VECTOR_ELT(set, 3, Rf_ScalarInteger(option));
      const int length = GetStringListLength(handle);
      const int n = length > 0 ? length : 0;
      SEXP variables = Rf_allocVector(STRSXP, n);
      SET_VECTOR_ELT(set, 4, variables);
      if (handle != nullptr) {
        for (int i = 0; i < n; ++i) {
          SET_STRING_ELT(variables, i, backend::make_string(GetStringFromList(handle, i)));
        }
      }
      SET_VECTOR_ELT(set, 5, host::code_only(*err));
      Rf_unprotect(1);
      return set;
    });
  });
  Rf_unprotect(1);
  return result;
}

SEXP ext_SetVarAttributesInDS(SEXP ds, SEXP index, SEXP name, SEXP values,
                              SEXP count, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, SetVarAttributesInDS)) return host::acknowledge(errv, *err);
  int i, n;
  if (!is_text(ds) || !integer_arg(index, &i) || !is_text(name) ||
      !count_arg(count, values, &n) || !text_list_arg(values, n)) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  SEXP ds_name = Rf_protect(text_arg(ds));
  SEXP attribute = Rf_protect(text_arg(name));
  send_texts(values, n, err, [&](char** array) {
    return SetVarAttributesInDS(R_CHAR(ds_name), i, R_CHAR(attribute), array, n);
  });
  Rf_unprotect(2);
  return host::acknowledge(errv, *err);
}

SEXP ext_SetDataFileAttributesInDS(SEXP ds, SEXP name, SEXP values, SEXP count,
                                   SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, SetDataFileAttributesInDS)) {
    return host::acknowledge(errv, *err);
  }
  int n;
  if (!is_text(ds) || !is_text(name) || !count_arg(count, values, &n) ||
      !text_list_arg(values, n)) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  SEXP ds_name = Rf_protect(text_arg(ds));
  SEXP attribute = Rf_protect(text_arg(name));
  send_texts(values, n, err, [&](char** array) {
    return SetDataFileAttributesInDS(R_CHAR(ds_name), R_CHAR(attribute), array, n);
  });
  Rf_unprotect(2);
  return host::acknowledge(errv, *err);
}

SEXP ext_SetMultiResponseSetInDS(SEXP ds, SEXP name, SEXP label, SEXP kind,
                                 SEXP counted_value, SEXP values, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, SetMultiResponseSetInDS)) {
    return host::acknowledge(errv, *err);
  }
  int set_kind;
  if (!is_text(ds) || !is_text(name) || !is_text(label) || !integer_arg(kind, &set_kind) ||
      !is_text(counted_value) || TYPEOF(values) != VECSXP || XLENGTH(values) > INT_MAX ||
      !text_list_arg(values, XLENGTH(values))) {
    *err = codes::kInvalidArgument;
    return host::acknowledge(errv, *err);
  }
  const int n = static_cast<int>(XLENGTH(values));
  SEXP ds_name = Rf_protect(text_arg(ds));
  SEXP set_name = Rf_protect(text_arg(name));
  SEXP set_label = Rf_protect(text_arg(label));
  SEXP set_counted = Rf_protect(text_arg(counted_value));
  send_texts(values, n, err, [&](char** array) {
    SetMultiResponseSetInDS(R_CHAR(ds_name), R_CHAR(set_name), R_CHAR(set_label),
                            set_kind, R_CHAR(set_counted), array, n, err);
    return *err;
  });
  Rf_unprotect(4);
  return host::acknowledge(errv, *err);
}

}  // namespace vorn::entry

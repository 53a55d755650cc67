// XPath queries over the output: evaluate a query, list the handles (rows
// of registry/entries.def make and remove them).  The two text lists are
// read inside with_unwind so that the backend's list is removed even when
// R runs out of memory while copying.

#include "../host/args.h"
#include "../host/host.h"
#include "../registry/entries.h"

using namespace vorn;

namespace vorn::entry {

SEXP ext_EvaluateXPath(SEXP q1, SEXP q2, SEXP q3, SEXP errv) {
  int scratch;
  int* err = host::error_slot(errv, &scratch);
  if (!host::ensure_loaded(err, EvaluateXPath, GetStringListLength,
                           GetStringFromList, RemoveStringList, IsUTF8mode)) {
    return host::code_only(*err);
  }
  if (!host::renders_as_text(q1) || !host::renders_as_text(q2) ||
      !host::renders_as_text(q3)) {
    return host::code_only(*err = codes::kInvalidArgument);
  }
  // A number is rendered into a new string: each is protected until the
  // backend has read it.  This happens before the list exists.
  int nprotect = 0;
  SEXP c1 = Rf_protect(host::text_arg(q1)); ++nprotect;
  SEXP c2 = Rf_protect(host::text_arg(q2)); ++nprotect;
  SEXP c3 = Rf_protect(host::text_arg(q3)); ++nprotect;
  SEXP result = host::with_unwind([&](host::Unwind& unwind) {
    host::StringList list(EvaluateXPath(R_CHAR(c1), R_CHAR(c2), R_CHAR(c3), err));
    return host::text_list(unwind, list, err);
  });
  Rf_unprotect(nprotect);
  return result;
}

SEXP ext_GetHandleList(SEXP errv) {
  return host::string_list_query(errv, GetHandleList,
                                 [](int* err) { return GetHandleList(err); });
}

}  // namespace vorn::entry

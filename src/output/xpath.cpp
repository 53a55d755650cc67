// XPath queries over the output: evaluate a query, list the handles (rows
// of registry/entries.def make and remove them).  The two text lists are
// read inside with_unwind so that the backend's list is removed even when
// R runs out of memory while copying.

#include "../host/args.h"
#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

using namespace vorn;

namespace vorn::entry {

SEXP ext_EvaluateXPath(SEXP handle, SEXP context, SEXP expression, SEXP errv) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, EvaluateXPath, GetStringListLength,
                           GetStringFromList, RemoveStringList, IsUTF8mode)) {
    return host::code_only(*err);
  }
  if (!host::renders_as_text(handle) || !host::renders_as_text(context) ||
      !host::renders_as_text(expression)) {
    return host::code_only(*err = codes::kInvalidArgument);
  }
  // A number is rendered into a new string: each is protected until the
  // backend has read it.  This happens before the list exists.
  int nprotect = 0;
  SEXP handle_text = Rf_protect(host::text_arg(handle)); ++nprotect;
  SEXP context_text = Rf_protect(host::text_arg(context)); ++nprotect;
  SEXP expression_text = Rf_protect(host::text_arg(expression)); ++nprotect;
  SEXP result = host::with_unwind([&](host::Unwind& unwind) {
    backend::StringList list(EvaluateXPath(R_CHAR(handle_text), R_CHAR(context_text),
                                        R_CHAR(expression_text), err));
    return backend::text_list(unwind, list, err);
  });
  Rf_unprotect(nprotect);
  return result;
}

SEXP ext_GetHandleList(SEXP errv) {
  return backend::string_list_query(errv, GetHandleList,
                                 [](int* err) { return GetHandleList(err); });
}

}  // namespace vorn::entry

// The exported entry points, one per row of entries.def.  Each is a few
// lines of ordinary C++ that hand over to host/boundary.h: a plain
// forwarder to forward_code/_void/_value/_text, one with logic of its own
// to its vorn::entry function under the same argument check and catch-all.

#include "entries.h"

#include "../host/boundary.h"

using namespace vorn;
using namespace vorn::host::pass;

extern "C" {

#define VORN_C_CODE(name, params, backend, args) \
  void name params { host::forward_code(err, backend, host::arguments args); }

#define VORN_C_VOID(name, params, backend, args) \
  void name params { host::forward_void(err, backend, host::arguments args); }

#define VORN_C_VALUE(name, params, result, backend, args) \
  void name params { host::forward_value(err, result, backend, host::arguments args); }

#define VORN_C_TEXT(name, params, result, backend, args) \
  void name params { host::forward_text(err, result, backend, host::arguments args); }

#define VORN_C_OWN(name, params, args) \
  void name params { host::run_c(err, [&] { entry::name args; }, host::arguments args); }

#define VORN_C_OWN_NO_SLOT(name, params, args) \
  void name params { host::run_c_without_slot([&] { entry::name args; }, host::arguments args); }

#define VORN_CALL(name, params, args, form) \
  SEXP name params { \
    return host::guard_call(errv, host::Form::form, [&] { return entry::name args; }); \
  }

#include "entries.def"

}  // extern "C"

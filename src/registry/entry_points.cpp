// The exported entry points, one per row of entries.def.  Each is a few
// lines of ordinary C++: a plain forwarder hands over to
// forward_code/_void/_value/_text (backend/calls.h), one with logic of its
// own to its vorn::entry function under the same argument check and
// catch-all (host/boundary.h).

#include "entries.h"

#include "../backend/calls.h"
#include "../host/boundary.h"

using namespace vorn;
using namespace vorn::host::pass;

extern "C" {

#define VORN_C_CODE(name, params, fn, args) \
  void name params { backend::forward_code(err, fn, host::arguments args); }

#define VORN_C_VOID(name, params, fn, args) \
  void name params { backend::forward_void(err, fn, host::arguments args); }

#define VORN_C_VALUE(name, params, result, fn, args) \
  void name params { backend::forward_value(err, result, fn, host::arguments args); }

#define VORN_C_TEXT(name, params, result, fn, args) \
  void name params { backend::forward_text(err, result, fn, host::arguments args); }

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

// The two dataset lists.  The data-step and dataset entry points that
// forward one call are rows of registry/entries.def; the engine alone knows
// whether a data step is open and which datasets exist.

#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

namespace vorn::entry {

namespace {

// The two dataset lists: names copied into R, then the array goes back to
// the engine on every path that asked for it.
template <class List>
SEXP dataset_list(SEXP errv, List& list) {
  host::CallSlot err(errv);
  if (!backend::ensure_loaded(err, list, FreeStringArray, IsUTF8mode)) {
    return host::code_only(*err);
  }
  return host::with_unwind([&](host::Unwind& unwind) {
    char** names = nullptr;
    int count = 0;
    *err = list(&names, &count);
    host::Released release([&] { FreeStringArray(names, count); });
    return backend::text_list(unwind, names, count, err);
  });
}

}  // namespace

SEXP ext_GetVornDatasets(SEXP errv) { return dataset_list(errv, GetVornDatasets); }

SEXP ext_GetOpenedVornDatasets(SEXP errv) {
  return dataset_list(errv, GetOpenedVornDatasets);
}

}  // namespace vorn::entry

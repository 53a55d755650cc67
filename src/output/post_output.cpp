// Posted output text.  The procedure, text-block, pivot-table, format and
// footnote entry points forward one call each and are rows of
// registry/entries.def.

#include <cstring>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

namespace vorn::entry {

// The length is measured here, in bytes, so that text in a multi-byte
// encoding reaches the backend whole; R's second argument is not read.
void ext_PostOutput(char** text, int*, int* err) {
  if (!backend::ensure_loaded(err, PostVornOutput)) return;
  *err = PostVornOutput(*text, static_cast<int>(std::strlen(*text)));
}

}  // namespace vorn::entry

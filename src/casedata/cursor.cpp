// The case cursor's string value; the other cursor entry points forward one
// call each and are rows of registry/entries.def.

#include <cstring>

#include "../host/host.h"
#include "../registry/entries.h"

namespace vorn::entry {

// The value goes into a zero-filled buffer that R reclaims after the call;
// its last byte ends a value that fills the length.  A negative length
// (R's NA included) has no buffer and is refused.  How wide a string may be
// is the engine's matter; a buffer R cannot allocate ends in R's own memory
// error, raised before the engine is called, while nothing is held.
void ext_GetStringValue(int* index, char** value, int* length, int* missing, int* err) {
  if (*length < 0) {
    *err = codes::kInvalidArgument;
    return;
  }
  if (!host::ensure_loaded(err, GetStringValue)) return;
  const std::size_t size = static_cast<std::size_t>(*length) + 1;
  *value = R_alloc(size, 1);
  std::memset(*value, 0, size);
  *err = GetStringValue(*index, value, *length, missing);
}

}  // namespace vorn::entry

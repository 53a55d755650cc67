// The case cursor's string value; the other cursor entry points forward one
// call each and are rows of registry/entries.def.

#include <cstring>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

namespace vorn::entry {

namespace {
// Buffers up to this size are taken without asking R first.
constexpr std::size_t kPlainBuffer = 1 << 20;
}  // namespace

// The value goes into a zero-filled buffer that R reclaims after the call;
// its last byte ends a value that fills the length.  A negative length
// (R's NA included) has no buffer and is refused.  How wide a string may be
// is the engine's matter: a length the engine would refuse still gets its
// buffer, and one that R cannot allocate reports 8013 before the engine is
// called.
void ext_GetStringValue(int* index, char** value, int* length, int* missing, int* err) {
  if (!backend::ensure_loaded(err, GetStringValue)) return;
  if (*length < 0) {
    *err = codes::kInvalidArgument;
    return;
  }
  const std::size_t size = static_cast<std::size_t>(*length) + 1;
  if (size > kPlainBuffer && !host::can_allocate(size)) {
    *err = codes::kOutOfMemory;
    return;
  }
  *value = R_alloc(size, 1);
  std::memset(*value, 0, size);
  *err = GetStringValue(*index, value, *length, missing);
}

}  // namespace vorn::entry

// The case cursor's string value; the other cursor entry points forward one
// call each and are rows of registry/entries.def.

#include <cstring>

#include "../host/host.h"
#include "../registry/entries.h"

namespace {
// The widest string variable the engine holds.
constexpr int kWidestString = 32767;
}  // namespace

namespace vorn::entry {

// The value goes into a zero-filled buffer that R reclaims after the call;
// its last byte ends a value that fills the length.  A negative length
// (R's NA included) has no buffer and is refused, and so is a length
// beyond the widest string variable, whose buffer R might not be able to
// allocate (R_alloc would raise an R error).
void ext_GetStringValue(int* index, char** value, int* length, int* missing, int* err) {
  if (*length < 0 || *length > kWidestString) {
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

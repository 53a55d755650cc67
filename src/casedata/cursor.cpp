// Case-by-case access through the engine's cursor: one backend call each.

#include "cursor.h"

#include <cstring>

#include "../host/host.h"

using namespace vorn;

namespace {
// The widest string variable the engine holds.
constexpr int kWidestString = 32767;
}  // namespace

extern "C" {

void ext_MakeCaseCursor(char** mode, int* err) {
  if (!host::ensure_loaded(err, MakeCaseCursor)) return;
  *err = MakeCaseCursor(*mode);
}

void ext_HasCursor(int* flag, int* err) {
  if (!host::ensure_loaded(err, HasCursor)) return;
  *err = HasCursor(flag);
}

void ext_GetCursorPosition(int* position, int* err) {
  if (!host::ensure_loaded(err, GetCursorPosition)) return;
  *err = GetCursorPosition(position);
}

void ext_RemoveCaseCursor(int* err) {
  if (!host::ensure_loaded(err, RemoveCaseCursor)) return;
  *err = RemoveCaseCursor();
}

void ext_NextCase(int* err) {
  if (!host::ensure_loaded(err, NextCase)) return;
  *err = NextCase();
}

void ext_GetSystemMissingValue(double* value, int* err) {
  if (!host::ensure_loaded(err, GetSystemMissingValue)) return;
  *err = GetSystemMissingValue(value);
}

void ext_GetNumericValue(int* index, double* value, int* flag, int* err) {
  if (!host::ensure_loaded(err, GetNumericValue)) return;
  *err = GetNumericValue(*index, value, flag);
}

// The value goes into a zero-filled buffer that R reclaims after the call;
// its last byte ends a value that fills the length.  A negative length
// (R's NA included) has no buffer and is refused, and so is a length
// beyond the widest string variable, whose buffer R might not be able to
// allocate (R_alloc would raise an R error).
void ext_GetStringValue(int* index, char** value, int* length, int* flag, int* err) {
  if (*length < 0 || *length > kWidestString) {
    *err = codes::kInvalidArgument;
    return;
  }
  if (!host::ensure_loaded(err, GetStringValue)) return;
  const std::size_t size = static_cast<std::size_t>(*length) + 1;
  *value = R_alloc(size, 1);
  std::memset(*value, 0, size);
  *err = GetStringValue(*index, value, *length, flag);
}

void ext_IsEndSplit(int* flag, int* err) {
  if (!host::ensure_loaded(err, IsEndSplit)) return;
  *err = IsEndSplit(flag);
}

void ext_SplitChange(char** text, int* err) {
  if (!host::ensure_loaded(err, SplitChange)) return;
  *err = SplitChange(*text);
}

void ext_GetCaseCount(int* count, int* err) {
  if (!host::ensure_loaded(err, GetRowCount)) return;
  *count = GetRowCount(err);
}

}  // extern "C"

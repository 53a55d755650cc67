// The loaded engine's own extension, if it has one: a control function
// exported beside the 128 functions of the entry table.  The package asks
// it which engine is loaded (to pick the conventions it knows for that
// engine) and, for the reference engine, where its output page is.  An
// engine without it simply has none: found is then 0 and nothing is called.
// Without an engine the outputs stay as they are and the code is 8011.

#include "../backend/backend.h"
#include "../backend/platform.h"
#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

namespace {
using Control = void (*)(char** command, char** reply, int* code);
constexpr char kControl[] = "vornref_control";
}  // namespace

namespace vorn::entry {

void ext_EngineExtension(char** command, char** reply, int* found, int* err) {
  if (!backend::ensure_loaded(err)) return;
  *found = 0;
  auto control = reinterpret_cast<Control>(platform::resolve(pLib, kControl));
  if (control == nullptr) return;
  *found = 1;
  // The reply stays the engine's until its next call: R gets a copy.
  host::with_unwind([&](host::Unwind& unwind) {
    char* text = nullptr;
    control(command, &text, err);
    if (text != nullptr) host::text_out_copy(unwind, reply, text);
    return R_NilValue;
  });
}

// Which load of an engine the table leads to: a number that stays the same
// while the same engine stays loaded, so that what the package learns of
// an engine can be kept until the number changes.  Without an engine the
// count is left as it was and the code is 8011.
void ext_EngineLoadCount(int* count, int* err) {
  if (!backend::ensure_loaded(err)) return;
  *count = backend::load_count();
}

}  // namespace vorn::entry

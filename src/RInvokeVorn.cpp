// R calls these when it loads and unloads the library RInvokeVorn.

#include "backend/backend.h"
#include "registry/registration.h"

extern "C" {

VORN_EXPORT void R_init_RInvokeVorn(DllInfo* info) {
  vorn::registry::register_entry_points(info);
  // A backend that cannot be loaded now is looked for again by every call.
  LoadLib();
}

VORN_EXPORT void R_unload_RInvokeVorn(DllInfo*) { FreeLib(); }

}  // extern "C"

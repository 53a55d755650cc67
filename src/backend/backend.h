// The backend entry table: one exported function pointer per backend
// function, each named after the function it holds, null while the backend
// library is not loaded.  Generated from functions.def.
#ifndef VORN_BACKEND_H
#define VORN_BACKEND_H

#include "../host/codes.h"
#include "export.h"

#define VORN_FN(ret, name, params) using name##_fn = ret(*) params;
#include "functions.def"
#undef VORN_FN

extern "C" {
#define VORN_FN(ret, name, params) VORN_EXPORT extern name##_fn name;
#include "functions.def"
#undef VORN_FN

// The module handle of the loaded backend library, null while none is loaded.
VORN_EXPORT extern void* pLib;

VORN_EXPORT int LoadLib(void);
VORN_EXPORT void InitializeFP(void);
VORN_EXPORT int FreeLib(void);
}

namespace vorn::backend {

// The file the loader looks for, directly after the value of VORN_HOME.
inline constexpr char kLibraryFile[] = "vornxd_p32.dll";

// Code of an entry point whose backend is not loaded and cannot be loaded.
inline constexpr int kNotLoaded = codes::kNotLoaded;

// Number of functions in the entry table.
inline constexpr int kFunctionCount = 0
#define VORN_FN(ret, name, params) + 1
#include "functions.def"
#undef VORN_FN
    ;

// While a module is held, the number of times the loader has taken one
// (loaded or borrowed) since the library was loaded: a new number means
// the table may lead to another engine.  0 while none is held.
int load_count();

// Names of the table's functions, in resolution order.
extern const char* const kFunctionNames[kFunctionCount];

}  // namespace vorn::backend

#endif

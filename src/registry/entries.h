// Declarations of every entry point, from the list in entries.def: the
// exported C functions R calls, and the hand-written parts (namespace
// vorn::entry) that the exported functions of entry points with logic of
// their own run.
#ifndef VORN_REGISTRY_ENTRIES_H
#define VORN_REGISTRY_ENTRIES_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
#define VORN_C_ENTRY(entry, params) VORN_EXPORT void entry params;
#define VORN_CALL_ENTRY(entry, params) VORN_EXPORT SEXP entry params;
#include "entries.def"
}

namespace vorn::entry {
#define VORN_C_OWN(entry, params, args) void entry params;
#define VORN_C_OWN_NO_SLOT(entry, params, args) void entry params;
#define VORN_CALL(entry, params, args, form) SEXP entry params;
#include "entries.def"
}  // namespace vorn::entry

#endif

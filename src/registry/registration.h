#ifndef VORN_REGISTRY_REGISTRATION_H
#define VORN_REGISTRY_REGISTRATION_H

#include "../host/r.h"

namespace vorn::registry {

// Registers every .C and .Call entry point of entries.def with R.
void register_entry_points(DllInfo* info);

}  // namespace vorn::registry

#endif

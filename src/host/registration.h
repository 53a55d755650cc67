#ifndef VORN_REGISTRATION_H
#define VORN_REGISTRATION_H

#include "r.h"

namespace vorn::host {

// Registers every .C and .Call entry point with R.
void register_entry_points(DllInfo* info);

}  // namespace vorn::host

#endif

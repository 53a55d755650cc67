#ifndef VORN_CODES_H
#define VORN_CODES_H

namespace vorn::codes {

// The library's own codes and the case-batch codes the contract fixes,
// from the table of codes.def, which has their meanings.
#define VORN_CODE(name, number, source, meaning) inline constexpr int name = number;
#include "codes.def"
#undef VORN_CODE

}  // namespace vorn::codes

#endif

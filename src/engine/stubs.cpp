// A weak definition of every backend function.  Each part of the engine
// overrides the functions it implements; what is left answers "not
// supported" (an int code, or a null or zero result).

#include <type_traits>

#include "engine.h"

namespace vornref {
namespace {
template <class T>
T unsupported() {
  if constexpr (std::is_same_v<T, int>) return reported(code::kNotSupported);
  else if constexpr (!std::is_void_v<T>) return T{};
}
}  // namespace
}  // namespace vornref

extern "C" {
#define VORN_FN(ret, name, params)                            \
  __attribute__((weak)) ret name params {                     \
    VORNREF_CALL(name, ());                                   \
    return vornref::unsupported<ret>();                       \
  }
#include "../backend/functions.def"
#undef VORN_FN
}

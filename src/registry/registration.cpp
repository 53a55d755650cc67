// The two registration tables, one row per entry point of entries.def.  A
// .C row's argument count and R types come from the entry point's C
// signature (char** character, int* integer, double* double); a .Call
// row's count from its number of SEXP parameters.

#include "registration.h"

#include "entries.h"

namespace {

template <class Arg>
constexpr R_NativePrimitiveArgType r_type_of();
template <>
constexpr R_NativePrimitiveArgType r_type_of<char**>() { return STRSXP; }
template <>
constexpr R_NativePrimitiveArgType r_type_of<int*>() { return INTSXP; }
template <>
constexpr R_NativePrimitiveArgType r_type_of<double*>() { return REALSXP; }

// One type array per .C signature.
template <class Signature>
struct CArguments;
template <class... Arg>
struct CArguments<void(Arg...)> {
  static constexpr int count = sizeof...(Arg);
  static inline R_NativePrimitiveArgType types[] = {r_type_of<Arg>()...};
};

template <class Signature>
struct CallArguments;
template <class... Arg>
struct CallArguments<SEXP(Arg...)> {
  static constexpr int count = sizeof...(Arg);
};

#define VORN_C_ENTRY(entry, params)                                     \
  {#entry, reinterpret_cast<DL_FUNC>(&entry), CArguments<decltype(entry)>::count, \
   CArguments<decltype(entry)>::types},
const R_CMethodDef kCEntryPoints[] = {
#include "entries.def"
    {nullptr, nullptr, 0, nullptr},
};

#define VORN_CALL_ENTRY(entry, params) \
  {#entry, reinterpret_cast<DL_FUNC>(&entry), CallArguments<decltype(entry)>::count},
const R_CallMethodDef kCallEntryPoints[] = {
#include "entries.def"
    {nullptr, nullptr, 0},
};

}  // namespace

namespace vorn::registry {

void register_entry_points(DllInfo* info) {
  R_registerRoutines(info, kCEntryPoints, kCallEntryPoints, nullptr, nullptr);
  // Dynamic lookup stays on, said here in so many words: R looks up
  // R_unload_RInvokeVorn through the same search as any symbol, and with
  // dynamic lookup off it never finds it, so unloading the package would
  // leave the backend loaded.  R code still reaches every entry point
  // through the tables above.
  R_useDynamicSymbols(info, TRUE);
}

}  // namespace vorn::registry

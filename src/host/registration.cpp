// The entry points R may call.

#include "registration.h"

#include "../session/session.h"

namespace {

// .C argument types, one array per argument pattern; the last integer of
// every pattern is the error slot.
constexpr R_NativePrimitiveArgType I = INTSXP;
constexpr R_NativePrimitiveArgType S = STRSXP;

R_NativePrimitiveArgType i_[] = {I};
R_NativePrimitiveArgType s_i[] = {S, I};
R_NativePrimitiveArgType i_i[] = {I, I};
R_NativePrimitiveArgType s_s_i[] = {S, S, I};
R_NativePrimitiveArgType s_i_i[] = {S, I, I};

#define C_ROW(name, types) \
  {#name, reinterpret_cast<DL_FUNC>(&name), sizeof types / sizeof *types, types}
#define CALL_ROW(name, count) \
  {#name, reinterpret_cast<DL_FUNC>(&name), count}

const R_CMethodDef kCEntryPoints[] = {
    // 1 argument: integer
    C_ROW(ext_IsUTF8mode, i_),
    C_ROW(ext_SetCLocale, i_),

    // 2 arguments: character, integer
    C_ROW(ext_SetRTempFolderToVORN, s_i),
    C_ROW(ext_GetOutputLanguage, s_i),
    C_ROW(ext_GetGraphic, s_i),
    C_ROW(ext_GetVORNLocale, s_i),
    C_ROW(ext_GetCLocale, s_i),
    C_ROW(ext_SetOutputLanguage, s_i),

    // 2 arguments: integer, integer
    C_ROW(ext_GetVornOutputWidth, i_i),

    // 3 arguments: character, character, integer
    C_ROW(ext_TransCode, s_s_i),

    // 3 arguments: character, integer, integer
    C_ROW(ext_SetRecordBrowserOutput, s_i_i),

    {nullptr, nullptr, 0, nullptr},
};

const R_CallMethodDef kCallEntryPoints[] = {
    CALL_ROW(ext_GetFileHandles, 1),

    {nullptr, nullptr, 0},
};

#undef C_ROW
#undef CALL_ROW

}  // namespace

namespace vorn::host {

void register_entry_points(DllInfo* info) {
  R_registerRoutines(info, kCEntryPoints, kCallEntryPoints, nullptr, nullptr);
}

}  // namespace vorn::host

// The entry points R may call, and the library's load and unload hooks.

#include "../backend/backend.h"
#include "../dictionary/dictionary.h"
#include "../session/session.h"
#include "r.h"

namespace {

// .C argument types, one array per argument pattern; the last integer of
// every pattern is the error slot.
constexpr R_NativePrimitiveArgType I = INTSXP;
constexpr R_NativePrimitiveArgType S = STRSXP;
constexpr R_NativePrimitiveArgType D = REALSXP;

R_NativePrimitiveArgType i_[] = {I};
R_NativePrimitiveArgType s_i[] = {S, I};
R_NativePrimitiveArgType i_i[] = {I, I};
R_NativePrimitiveArgType s_s_i[] = {S, S, I};
R_NativePrimitiveArgType s_i_i[] = {S, I, I};
R_NativePrimitiveArgType i_i_i[] = {I, I, I};
R_NativePrimitiveArgType i_i_i_i_i[] = {I, I, I, I, I};
R_NativePrimitiveArgType i_i_s_s_s_i[] = {I, I, S, S, S, I};
R_NativePrimitiveArgType i_i_d_d_d_i[] = {I, I, D, D, D, I};

#define C_ROW(name, types) \
  {#name, reinterpret_cast<DL_FUNC>(&name), sizeof types / sizeof *types, types}
#define CALL_ROW(name, count) \
  {#name, reinterpret_cast<DL_FUNC>(&name), count}

const R_CMethodDef kCEntryPoints[] = {
    // 1 argument: integer
    C_ROW(ext_CommitHeader, i_),
    C_ROW(ext_IsUTF8mode, i_),
    C_ROW(ext_SetCLocale, i_),

    // 2 arguments: character, integer
    C_ROW(ext_GetWeightVar, s_i),
    C_ROW(ext_SetRTempFolderToVORN, s_i),
    C_ROW(ext_GetOutputLanguage, s_i),
    C_ROW(ext_GetGraphic, s_i),
    C_ROW(ext_GetVORNLocale, s_i),
    C_ROW(ext_GetCLocale, s_i),
    C_ROW(ext_SetOutputLanguage, s_i),

    // 2 arguments: integer, integer
    C_ROW(ext_GetVornOutputWidth, i_i),
    C_ROW(ext_AllocNewVarsBuffer, i_i),
    C_ROW(ext_GetVariableCount, i_i),

    // 3 arguments: character, character, integer
    C_ROW(ext_TransCode, s_s_i),

    // 3 arguments: character, integer, integer
    C_ROW(ext_GetVariableName, s_i_i),
    C_ROW(ext_GetVariableLabel, s_i_i),
    C_ROW(ext_GetVariableFormat, s_i_i),
    C_ROW(ext_SetRecordBrowserOutput, s_i_i),

    // 3 arguments: integer, integer, integer
    C_ROW(ext_GetVariableType, i_i_i),
    C_ROW(ext_GetVariableMeasurementLevel, i_i_i),

    // 5 arguments: integer, integer, integer, integer, integer
    C_ROW(ext_GetVariableFormatType, i_i_i_i_i),

    // 6 arguments: integer, integer, character, character, character, integer
    C_ROW(ext_GetVarCMissingValues, i_i_s_s_s_i),

    // 6 arguments: integer, integer, double, double, double, integer
    C_ROW(ext_GetVarNMissingValues, i_i_d_d_d_i),

    {nullptr, nullptr, 0, nullptr},
};

const R_CallMethodDef kCallEntryPoints[] = {
    CALL_ROW(ext_GetNValueLabels, 2),
    CALL_ROW(ext_GetCValueLabels, 2),
    CALL_ROW(ext_GetVarAttributeNames, 2),
    CALL_ROW(ext_GetVarAttributes, 3),
    CALL_ROW(ext_GetDataFileAttributeNames, 1),
    CALL_ROW(ext_GetDataFileAttributes, 2),
    CALL_ROW(ext_GetSplitVariableNames, 1),
    CALL_ROW(ext_SetVarNameAndType, 3),
    CALL_ROW(ext_SetVarAttributesInDS, 6),
    CALL_ROW(ext_SetDataFileAttributesInDS, 5),
    CALL_ROW(ext_GetMultiResponseSetNames, 1),
    CALL_ROW(ext_GetMultiResponseSet, 2),
    CALL_ROW(ext_SetMultiResponseSetInDS, 7),
    CALL_ROW(ext_GetVarNames, 2),
    CALL_ROW(ext_GetVarTypes, 2),
    CALL_ROW(ext_GetVarLabels, 2),
    CALL_ROW(ext_GetVarMeasurementLevels, 2),
    CALL_ROW(ext_GetVarFormats, 2),
    CALL_ROW(ext_GetVarFormatTypes, 2),
    CALL_ROW(ext_GetFileHandles, 1),

    {nullptr, nullptr, 0},
};

#undef C_ROW
#undef CALL_ROW

}  // namespace

extern "C" {

VORN_EXPORT void R_init_RInvokeVorn(DllInfo* info) {
  R_registerRoutines(info, kCEntryPoints, kCallEntryPoints, nullptr, nullptr);
  // A backend that cannot be loaded now is looked for again by every call.
  LoadLib();
}

VORN_EXPORT void R_unload_RInvokeVorn(DllInfo*) { FreeLib(); }

}  // extern "C"

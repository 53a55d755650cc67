// The entry points R may call, and the library's load and unload hooks.

#include "../backend/backend.h"
#include "../casedata/writer.h"
#include "../datasets/datasets.h"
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
R_NativePrimitiveArgType s_i_s_i[] = {S, I, S, I};
R_NativePrimitiveArgType s_i_i_i[] = {S, I, I, I};
R_NativePrimitiveArgType s_i_s_s_i[] = {S, I, S, S, I};
R_NativePrimitiveArgType s_i_s_i_i[] = {S, I, S, I, I};
R_NativePrimitiveArgType s_i_d_s_i[] = {S, I, D, S, I};
R_NativePrimitiveArgType s_i_i_s_i[] = {S, I, I, S, I};
R_NativePrimitiveArgType s_i_i_d_i[] = {S, I, I, D, I};
R_NativePrimitiveArgType s_i_i_i_i_i[] = {S, I, I, I, I, I};
R_NativePrimitiveArgType s_i_i_s_s_s_i[] = {S, I, I, S, S, S, I};
R_NativePrimitiveArgType s_i_i_d_d_d_i[] = {S, I, I, D, D, D, I};

#define C_ROW(name, types) \
  {#name, reinterpret_cast<DL_FUNC>(&name), sizeof types / sizeof *types, types}
#define CALL_ROW(name, count) \
  {#name, reinterpret_cast<DL_FUNC>(&name), count}

const R_CMethodDef kCEntryPoints[] = {
    // 1 argument: integer
    C_ROW(ext_StartDataStep, i_),
    C_ROW(ext_EndDataStep, i_),
    C_ROW(ext_IsUTF8mode, i_),
    C_ROW(ext_SetCLocale, i_),

    // 2 arguments: character, integer
    C_ROW(ext_SetRTempFolderToVORN, s_i),
    C_ROW(ext_CloseDataset, s_i),
    C_ROW(ext_SetActive, s_i),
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
    C_ROW(ext_InsertCase, s_i_i),
    C_ROW(ext_GetVarCountInDS, s_i_i),
    C_ROW(ext_SetRecordBrowserOutput, s_i_i),

    // 4 arguments: character, integer, character, integer
    C_ROW(ext_SetVarLabelInDS, s_i_s_i),
    C_ROW(ext_SetVarMeasurementLevelInDS, s_i_s_i),
    C_ROW(ext_GetVarNameInDS, s_i_s_i),

    // 4 arguments: character, integer, integer, integer
    C_ROW(ext_CreateDataset, s_i_i_i),
    C_ROW(ext_GetVarTypeInDS, s_i_i_i),

    // 5 arguments: character, integer, character, character, integer
    C_ROW(ext_SetVarCValueLabelInDS, s_i_s_s_i),

    // 5 arguments: character, integer, character, integer, integer
    C_ROW(ext_InsertVariable, s_i_s_i_i),

    // 5 arguments: character, integer, double, character, integer
    C_ROW(ext_SetVarNValueLabelInDS, s_i_d_s_i),

    // 5 arguments: character, integer, integer, character, integer
    C_ROW(ext_SetCCellValue, s_i_i_s_i),

    // 5 arguments: character, integer, integer, double, integer
    C_ROW(ext_SetNCellValue, s_i_i_d_i),

    // 6 arguments: character, integer, integer, integer, integer, integer
    C_ROW(ext_SetVarFormatInDS, s_i_i_i_i_i),

    // 7 arguments: character, integer, integer, character, character,
    // character, integer
    C_ROW(ext_SetVarCMissingValuesInDS, s_i_i_s_s_s_i),

    // 7 arguments: character, integer, integer, double, double, double,
    // integer
    C_ROW(ext_SetVarNMissingValuesInDS, s_i_i_d_d_d_i),

    {nullptr, nullptr, 0, nullptr},
};

const R_CallMethodDef kCallEntryPoints[] = {
    CALL_ROW(ext_GetVornDatasets, 1),
    CALL_ROW(ext_GetOpenedVornDatasets, 1),
    CALL_ROW(ext_SetDataToVORN, 3),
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

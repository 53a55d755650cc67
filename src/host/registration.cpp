// The entry points R may call, and the library's load and unload hooks.

#include "../backend/backend.h"
#include "../output/output.h"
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
R_NativePrimitiveArgType s_s_s_i_i[] = {S, S, S, I, I};
R_NativePrimitiveArgType s_s_s_i_s_i[] = {S, S, S, I, S, I};
R_NativePrimitiveArgType s_s_s_i_i_i[] = {S, S, S, I, I, I};
// Table key (s_s_s_i) and dimension key (s_i_i_i_i), then a value.
R_NativePrimitiveArgType tk_dk_i[] = {S, S, S, I, S, I, I, I, I, I};
R_NativePrimitiveArgType tk_dk_s_i[] = {S, S, S, I, S, I, I, I, I, S, I};
R_NativePrimitiveArgType tk_dk_d_i[] = {S, S, S, I, S, I, I, I, I, D, I};
R_NativePrimitiveArgType tk_dk_i_i[] = {S, S, S, I, S, I, I, I, I, I, I};
R_NativePrimitiveArgType tk_dk_i_s_i[] = {S, S, S, I, S, I, I, I, I, I, S, I};
R_NativePrimitiveArgType tk_dk_i_d_i[] = {S, S, S, I, S, I, I, I, I, I, D, I};

#define C_ROW(name, types) \
  {#name, reinterpret_cast<DL_FUNC>(&name), sizeof types / sizeof *types, types}
#define CALL_ROW(name, count) \
  {#name, reinterpret_cast<DL_FUNC>(&name), count}

const R_CMethodDef kCEntryPoints[] = {
    // 1 argument: integer
    C_ROW(ext_EndProcedure, i_),
    C_ROW(ext_IsUTF8mode, i_),
    C_ROW(ext_SetFormatSpecCoefficient, i_),
    C_ROW(ext_SetFormatSpecCoefficientSE, i_),
    C_ROW(ext_SetFormatSpecCoefficientVar, i_),
    C_ROW(ext_SetFormatSpecCorrelation, i_),
    C_ROW(ext_SetFormatSpecGeneralStat, i_),
    C_ROW(ext_SetFormatSpecCount, i_),
    C_ROW(ext_SetFormatSpecPercent, i_),
    C_ROW(ext_SetFormatSpecPercentNoSign, i_),
    C_ROW(ext_SetFormatSpecProportion, i_),
    C_ROW(ext_SetFormatSpecSignificance, i_),
    C_ROW(ext_SetFormatSpecResidual, i_),
    C_ROW(ext_SetCLocale, i_),

    // 2 arguments: character, integer
    C_ROW(ext_StartProcedure, s_i),
    C_ROW(ext_SetRTempFolderToVORN, s_i),
    C_ROW(ext_CreateXPathDictionary, s_i),
    C_ROW(ext_RemoveXPathHandle, s_i),
    C_ROW(ext_GetOutputLanguage, s_i),
    C_ROW(ext_GetGraphic, s_i),
    C_ROW(ext_GetVORNLocale, s_i),
    C_ROW(ext_GetCLocale, s_i),
    C_ROW(ext_SetOutputLanguage, s_i),

    // 2 arguments: integer, integer
    C_ROW(ext_GetVornOutputWidth, i_i),
    C_ROW(ext_SetFormatSpecMean, i_i),
    C_ROW(ext_SetFormatSpecVariable, i_i),
    C_ROW(ext_SetFormatSpecStdDev, i_i),
    C_ROW(ext_SetFormatSpecDifference, i_i),
    C_ROW(ext_SetFormatSpecSum, i_i),

    // 3 arguments: character, character, integer
    C_ROW(ext_TransCode, s_s_i),

    // 3 arguments: character, integer, integer
    C_ROW(ext_PostOutput, s_i_i),
    C_ROW(ext_SetRecordBrowserOutput, s_i_i),

    // 5 arguments: character, character, character, integer, integer
    C_ROW(ext_HidePivotTableTitle, s_s_s_i_i),
    C_ROW(ext_AddTextBlock, s_s_s_i_i),
    C_ROW(ext_StartPivotTable, s_s_s_i_i),

    // 6 arguments: character, character, character, integer, character, integer
    C_ROW(ext_AddOutlineFootnotes, s_s_s_i_s_i),
    C_ROW(ext_AddTitleFootnotes, s_s_s_i_s_i),
    C_ROW(ext_PivotTableCaption, s_s_s_i_s_i),

    // 6 arguments: character, character, character, integer, integer, integer
    C_ROW(ext_MinDataColumnWidth, s_s_s_i_i_i),
    C_ROW(ext_MaxDataColumnWidth, s_s_s_i_i_i),

    // 10 arguments: table key, dimension key, error slot
    C_ROW(ext_AddDimension, tk_dk_i),

    // 11 arguments: table key, dimension key, character, integer
    C_ROW(ext_AddCellFootnotes, tk_dk_s_i),
    C_ROW(ext_AddDimFootnotes, tk_dk_s_i),
    C_ROW(ext_AddCategoryFootnotes, tk_dk_s_i),
    C_ROW(ext_AddStringCategory, tk_dk_s_i),
    C_ROW(ext_SetStringCell, tk_dk_s_i),
    C_ROW(ext_SetDateCell, tk_dk_s_i),

    // 11 arguments: table key, dimension key, double, integer
    C_ROW(ext_AddNumberCategory, tk_dk_d_i),
    C_ROW(ext_SetNumberCell, tk_dk_d_i),

    // 11 arguments: table key, dimension key, integer, integer
    C_ROW(ext_AddVarNameCategory, tk_dk_i_i),
    C_ROW(ext_SetVarNameCell, tk_dk_i_i),

    // 12 arguments: table key, dimension key, integer, character, integer
    C_ROW(ext_AddVarValueStringCategory, tk_dk_i_s_i),
    C_ROW(ext_SetVarValueStringCell, tk_dk_i_s_i),

    // 12 arguments: table key, dimension key, integer, double, integer
    C_ROW(ext_AddVarValueDoubleCategory, tk_dk_i_d_i),
    C_ROW(ext_SetVarValueDoubleCell, tk_dk_i_d_i),

    {nullptr, nullptr, 0, nullptr},
};

const R_CallMethodDef kCallEntryPoints[] = {
    CALL_ROW(ext_GetHandleList, 1),
    CALL_ROW(ext_EvaluateXPath, 4),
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

// The entry points R may call.

#include "registration.h"

#include "../casedata/cursor.h"
#include "../casedata/reader.h"
#include "../casedata/writer.h"
#include "../datasets/datasets.h"
#include "../dictionary/dictionary.h"
#include "../output/output.h"
#include "../session/session.h"

namespace {

// .C argument types, one array per argument pattern; the last integer of
// every pattern is the error slot.  TK is a pivot table's key (three texts
// and a flag), DK a dimension's key (a text, two numbers and two flags).
constexpr R_NativePrimitiveArgType I = INTSXP;
constexpr R_NativePrimitiveArgType D = REALSXP;
constexpr R_NativePrimitiveArgType S = STRSXP;
#define TK S, S, S, I
#define DK S, I, I, I, I

R_NativePrimitiveArgType i_[] = {I};
R_NativePrimitiveArgType s_i[] = {S, I};
R_NativePrimitiveArgType d_i[] = {D, I};
R_NativePrimitiveArgType i_i[] = {I, I};
R_NativePrimitiveArgType s_s_i[] = {S, S, I};
R_NativePrimitiveArgType s_i_i[] = {S, I, I};
R_NativePrimitiveArgType i_i_i[] = {I, I, I};
R_NativePrimitiveArgType s_i_s_i[] = {S, I, S, I};
R_NativePrimitiveArgType s_i_i_i[] = {S, I, I, I};
R_NativePrimitiveArgType i_d_i_i[] = {I, D, I, I};
R_NativePrimitiveArgType tk_i[] = {TK, I};
R_NativePrimitiveArgType s_i_s_s_i[] = {S, I, S, S, I};
R_NativePrimitiveArgType s_i_s_i_i[] = {S, I, S, I, I};
R_NativePrimitiveArgType s_i_d_s_i[] = {S, I, D, S, I};
R_NativePrimitiveArgType s_i_i_s_i[] = {S, I, I, S, I};
R_NativePrimitiveArgType s_i_i_d_i[] = {S, I, I, D, I};
R_NativePrimitiveArgType i_s_i_i_i[] = {I, S, I, I, I};
R_NativePrimitiveArgType i_i_i_i_i[] = {I, I, I, I, I};
R_NativePrimitiveArgType tk_s_i[] = {TK, S, I};
R_NativePrimitiveArgType tk_i_i[] = {TK, I, I};
R_NativePrimitiveArgType s_i_i_i_i_i[] = {S, I, I, I, I, I};
R_NativePrimitiveArgType i_i_s_s_s_i[] = {I, I, S, S, S, I};
R_NativePrimitiveArgType i_i_d_d_d_i[] = {I, I, D, D, D, I};
R_NativePrimitiveArgType s_i_i_s_s_s_i[] = {S, I, I, S, S, S, I};
R_NativePrimitiveArgType s_i_i_d_d_d_i[] = {S, I, I, D, D, D, I};
R_NativePrimitiveArgType tk_dk_i[] = {TK, DK, I};
R_NativePrimitiveArgType tk_dk_s_i[] = {TK, DK, S, I};
R_NativePrimitiveArgType tk_dk_d_i[] = {TK, DK, D, I};
R_NativePrimitiveArgType tk_dk_i_i[] = {TK, DK, I, I};
R_NativePrimitiveArgType tk_dk_i_s_i[] = {TK, DK, I, S, I};
R_NativePrimitiveArgType tk_dk_i_d_i[] = {TK, DK, I, D, I};

#undef TK
#undef DK

#define C_ROW(name, types) \
  {#name, reinterpret_cast<DL_FUNC>(&name), sizeof types / sizeof *types, types}
#define CALL_ROW(name, count) \
  {#name, reinterpret_cast<DL_FUNC>(&name), count}

const R_CMethodDef kCEntryPoints[] = {
    // 1 argument: integer
    C_ROW(ext_EndProcedure, i_),
    C_ROW(ext_RemoveCaseCursor, i_),
    C_ROW(ext_NextCase, i_),
    C_ROW(ext_CommitHeader, i_),
    C_ROW(ext_StartDataStep, i_),
    C_ROW(ext_EndDataStep, i_),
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
    C_ROW(ext_SplitChange, s_i),
    C_ROW(ext_MakeCaseCursor, s_i),
    C_ROW(ext_GetWeightVar, s_i),
    C_ROW(ext_SetRTempFolderToVORN, s_i),
    C_ROW(ext_CreateXPathDictionary, s_i),
    C_ROW(ext_RemoveXPathHandle, s_i),
    C_ROW(ext_CloseDataset, s_i),
    C_ROW(ext_SetActive, s_i),
    C_ROW(ext_GetOutputLanguage, s_i),
    C_ROW(ext_GetGraphic, s_i),
    C_ROW(ext_GetVORNLocale, s_i),
    C_ROW(ext_GetCLocale, s_i),
    C_ROW(ext_SetOutputLanguage, s_i),

    // 2 arguments: double, integer
    C_ROW(ext_GetSystemMissingValue, d_i),

    // 2 arguments: integer, integer
    C_ROW(ext_IsEndSplit, i_i),
    C_ROW(ext_GetVornOutputWidth, i_i),
    C_ROW(ext_HasCursor, i_i),
    C_ROW(ext_GetCursorPosition, i_i),
    C_ROW(ext_AllocNewVarsBuffer, i_i),
    C_ROW(ext_GetCaseCount, i_i),
    C_ROW(ext_GetVariableCount, i_i),
    C_ROW(ext_SetFormatSpecMean, i_i),
    C_ROW(ext_SetFormatSpecVariable, i_i),
    C_ROW(ext_SetFormatSpecStdDev, i_i),
    C_ROW(ext_SetFormatSpecDifference, i_i),
    C_ROW(ext_SetFormatSpecSum, i_i),

    // 3 arguments: character, character, integer
    C_ROW(ext_TransCode, s_s_i),

    // 3 arguments: character, integer, integer
    C_ROW(ext_PostOutput, s_i_i),
    C_ROW(ext_GetVariableName, s_i_i),
    C_ROW(ext_GetVariableLabel, s_i_i),
    C_ROW(ext_GetVariableFormat, s_i_i),
    C_ROW(ext_InsertCase, s_i_i),
    C_ROW(ext_GetVarCountInDS, s_i_i),
    C_ROW(ext_SetRecordBrowserOutput, s_i_i),

    // 3 arguments: integer, integer, integer
    C_ROW(ext_GetVariableType, i_i_i),
    C_ROW(ext_GetVariableMeasurementLevel, i_i_i),

    // 4 arguments: character, integer, character, integer
    C_ROW(ext_SetVarLabelInDS, s_i_s_i),
    C_ROW(ext_SetVarMeasurementLevelInDS, s_i_s_i),
    C_ROW(ext_GetVarNameInDS, s_i_s_i),

    // 4 arguments: character, integer, integer, integer
    C_ROW(ext_CreateDataset, s_i_i_i),
    C_ROW(ext_GetVarTypeInDS, s_i_i_i),

    // 4 arguments: integer, double, integer, integer
    C_ROW(ext_GetNumericValue, i_d_i_i),

    // 5 arguments: character, character, character, integer, integer
    C_ROW(ext_HidePivotTableTitle, tk_i),
    C_ROW(ext_AddTextBlock, tk_i),
    C_ROW(ext_StartPivotTable, tk_i),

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

    // 5 arguments: integer, character, integer, integer, integer
    C_ROW(ext_GetStringValue, i_s_i_i_i),

    // 5 arguments: integer, integer, integer, integer, integer
    C_ROW(ext_GetVariableFormatType, i_i_i_i_i),

    // 6 arguments: character, character, character, integer, character, integer
    C_ROW(ext_AddOutlineFootnotes, tk_s_i),
    C_ROW(ext_AddTitleFootnotes, tk_s_i),
    C_ROW(ext_PivotTableCaption, tk_s_i),

    // 6 arguments: character, character, character, integer, integer, integer
    C_ROW(ext_MinDataColumnWidth, tk_i_i),
    C_ROW(ext_MaxDataColumnWidth, tk_i_i),

    // 6 arguments: character, integer, integer, integer, integer, integer
    C_ROW(ext_SetVarFormatInDS, s_i_i_i_i_i),

    // 6 arguments: integer, integer, character, character, character, integer
    C_ROW(ext_GetVarCMissingValues, i_i_s_s_s_i),

    // 6 arguments: integer, integer, double, double, double, integer
    C_ROW(ext_GetVarNMissingValues, i_i_d_d_d_i),

    // 7 arguments: character, integer, integer, character, character, character, integer
    C_ROW(ext_SetVarCMissingValuesInDS, s_i_i_s_s_s_i),

    // 7 arguments: character, integer, integer, double, double, double, integer
    C_ROW(ext_SetVarNMissingValuesInDS, s_i_i_d_d_d_i),

    // 10 arguments: character, character, character, integer, character, integer, integer, integer, integer, integer
    C_ROW(ext_AddDimension, tk_dk_i),

    // 11 arguments: character, character, character, integer, character, integer, integer, integer, integer, character, integer
    C_ROW(ext_AddCellFootnotes, tk_dk_s_i),
    C_ROW(ext_AddDimFootnotes, tk_dk_s_i),
    C_ROW(ext_AddCategoryFootnotes, tk_dk_s_i),
    C_ROW(ext_AddStringCategory, tk_dk_s_i),
    C_ROW(ext_SetStringCell, tk_dk_s_i),
    C_ROW(ext_SetDateCell, tk_dk_s_i),

    // 11 arguments: character, character, character, integer, character, integer, integer, integer, integer, double, integer
    C_ROW(ext_AddNumberCategory, tk_dk_d_i),
    C_ROW(ext_SetNumberCell, tk_dk_d_i),

    // 11 arguments: character, character, character, integer, character, integer, integer, integer, integer, integer, integer
    C_ROW(ext_AddVarNameCategory, tk_dk_i_i),
    C_ROW(ext_SetVarNameCell, tk_dk_i_i),

    // 12 arguments: character, character, character, integer, character, integer, integer, integer, integer, integer, character, integer
    C_ROW(ext_AddVarValueStringCategory, tk_dk_i_s_i),
    C_ROW(ext_SetVarValueStringCell, tk_dk_i_s_i),

    // 12 arguments: character, character, character, integer, character, integer, integer, integer, integer, integer, double, integer
    C_ROW(ext_AddVarValueDoubleCategory, tk_dk_i_d_i),
    C_ROW(ext_SetVarValueDoubleCell, tk_dk_i_d_i),
    {nullptr, nullptr, 0, nullptr},
};

const R_CallMethodDef kCallEntryPoints[] = {
    CALL_ROW(ext_GetHandleList, 1),
    CALL_ROW(ext_EvaluateXPath, 4),
    CALL_ROW(ext_GetNValueLabels, 2),
    CALL_ROW(ext_GetCValueLabels, 2),
    CALL_ROW(ext_GetVarAttributeNames, 2),
    CALL_ROW(ext_GetVarAttributes, 3),
    CALL_ROW(ext_GetDataFileAttributeNames, 1),
    CALL_ROW(ext_GetDataFileAttributes, 2),
    CALL_ROW(ext_GetSplitVariableNames, 1),
    CALL_ROW(ext_SetVarNameAndType, 3),
    CALL_ROW(ext_GetVornDatasets, 1),
    CALL_ROW(ext_GetOpenedVornDatasets, 1),
    CALL_ROW(ext_SetVarAttributesInDS, 6),
    CALL_ROW(ext_SetDataFileAttributesInDS, 5),
    CALL_ROW(ext_GetMultiResponseSetNames, 1),
    CALL_ROW(ext_GetMultiResponseSet, 2),
    CALL_ROW(ext_SetMultiResponseSetInDS, 7),
    CALL_ROW(ext_GetDataFromVORN, 5),
    CALL_ROW(ext_GetSplitDataFromVORN, 6),
    CALL_ROW(ext_SetDataToVORN, 3),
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

namespace vorn::host {

void register_entry_points(DllInfo* info) {
  R_registerRoutines(info, kCEntryPoints, kCallEntryPoints, nullptr, nullptr);
}

}  // namespace vorn::host

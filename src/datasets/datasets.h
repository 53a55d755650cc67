#ifndef VORN_DATASETS_H
#define VORN_DATASETS_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
// Data steps and the set of datasets.
VORN_EXPORT void ext_StartDataStep(int* err);
VORN_EXPORT void ext_EndDataStep(int* err);
VORN_EXPORT void ext_CreateDataset(char** name, int* flag1, int* flag2, int* err);
VORN_EXPORT void ext_CloseDataset(char** name, int* err);
VORN_EXPORT void ext_SetActive(char** name, int* err);
VORN_EXPORT SEXP ext_GetVornDatasets(SEXP errv);
VORN_EXPORT SEXP ext_GetOpenedVornDatasets(SEXP errv);

// A named dataset's variables.
VORN_EXPORT void ext_GetVarCountInDS(char** name, int* count, int* err);
VORN_EXPORT void ext_GetVarNameInDS(char** name, int* index, char** var_name, int* err);
VORN_EXPORT void ext_GetVarTypeInDS(char** name, int* index, int* type, int* err);

// Editing a named dataset in a data step.
VORN_EXPORT void ext_InsertVariable(char** name, int* index, char** var_name,
                                    int* type, int* err);
VORN_EXPORT void ext_SetVarLabelInDS(char** name, int* index, char** label, int* err);
VORN_EXPORT void ext_SetVarFormatInDS(char** name, int* index, int* format1,
                                      int* format2, int* format3, int* err);
VORN_EXPORT void ext_SetVarMeasurementLevelInDS(char** name, int* index,
                                                char** level, int* err);
VORN_EXPORT void ext_SetVarNMissingValuesInDS(char** name, int* index, int* format,
                                              double* value1, double* value2,
                                              double* value3, int* err);
VORN_EXPORT void ext_SetVarCMissingValuesInDS(char** name, int* index, int* format,
                                              char** value1, char** value2,
                                              char** value3, int* err);
VORN_EXPORT void ext_SetVarNValueLabelInDS(char** name, int* index, double* value,
                                           char** label, int* err);
VORN_EXPORT void ext_SetVarCValueLabelInDS(char** name, int* index, char** value,
                                           char** label, int* err);
VORN_EXPORT void ext_InsertCase(char** name, int* case_index, int* err);
VORN_EXPORT void ext_SetNCellValue(char** name, int* case_index, int* index,
                                   double* value, int* err);
VORN_EXPORT void ext_SetCCellValue(char** name, int* case_index, int* index,
                                   char** value, int* err);
}

#endif

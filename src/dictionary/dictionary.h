#ifndef VORN_DICTIONARY_H
#define VORN_DICTIONARY_H

#include "../backend/export.h"
#include "../host/r.h"

extern "C" {
// Variable dictionary of the active dataset.
VORN_EXPORT void ext_GetVariableCount(int* count, int* err);
VORN_EXPORT void ext_GetVariableName(char** name, int* index, int* err);
VORN_EXPORT void ext_GetVariableLabel(char** label, int* index, int* err);
VORN_EXPORT void ext_GetVariableFormat(char** format, int* index, int* err);
VORN_EXPORT void ext_GetVariableType(int* type, int* index, int* err);
VORN_EXPORT void ext_GetVariableMeasurementLevel(int* level, int* index, int* err);
VORN_EXPORT void ext_GetVariableFormatType(int* index, int* f1, int* f2, int* f3,
                                           int* err);
VORN_EXPORT void ext_GetWeightVar(char** name, int* err);
VORN_EXPORT SEXP ext_GetVarNames(SEXP indices, SEXP errv);
VORN_EXPORT SEXP ext_GetVarLabels(SEXP indices, SEXP errv);
VORN_EXPORT SEXP ext_GetVarFormats(SEXP indices, SEXP errv);
VORN_EXPORT SEXP ext_GetVarMeasurementLevels(SEXP indices, SEXP errv);
VORN_EXPORT SEXP ext_GetVarTypes(SEXP indices, SEXP errv);
VORN_EXPORT SEXP ext_GetVarFormatTypes(SEXP indices, SEXP errv);

// Value labels and missing values.
VORN_EXPORT SEXP ext_GetNValueLabels(SEXP index, SEXP errv);
VORN_EXPORT SEXP ext_GetCValueLabels(SEXP index, SEXP errv);
VORN_EXPORT void ext_GetVarNMissingValues(int* index, int* format, double* v1,
                                          double* v2, double* v3, int* err);
VORN_EXPORT void ext_GetVarCMissingValues(int* index, int* format, char** v1,
                                          char** v2, char** v3, int* err);

// Custom attributes, split variables and multiple-response sets.
VORN_EXPORT SEXP ext_GetVarAttributeNames(SEXP index, SEXP errv);
VORN_EXPORT SEXP ext_GetVarAttributes(SEXP index, SEXP name, SEXP errv);
VORN_EXPORT SEXP ext_GetDataFileAttributeNames(SEXP errv);
VORN_EXPORT SEXP ext_GetDataFileAttributes(SEXP name, SEXP errv);
VORN_EXPORT SEXP ext_GetSplitVariableNames(SEXP errv);
VORN_EXPORT SEXP ext_GetMultiResponseSetNames(SEXP errv);
VORN_EXPORT SEXP ext_GetMultiResponseSet(SEXP name, SEXP errv);
VORN_EXPORT SEXP ext_SetVarAttributesInDS(SEXP ds, SEXP index, SEXP name,
                                          SEXP values, SEXP count, SEXP errv);
VORN_EXPORT SEXP ext_SetDataFileAttributesInDS(SEXP ds, SEXP name, SEXP values,
                                               SEXP count, SEXP errv);
VORN_EXPORT SEXP ext_SetMultiResponseSetInDS(SEXP ds, SEXP name, SEXP text1,
                                             SEXP int1, SEXP text2, SEXP values,
                                             SEXP errv);

// New variables.
VORN_EXPORT void ext_AllocNewVarsBuffer(int* size, int* err);
VORN_EXPORT SEXP ext_SetVarNameAndType(SEXP names, SEXP types, SEXP errv);
VORN_EXPORT void ext_CommitHeader(int* err);
}

#endif

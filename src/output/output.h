// Output entry points: procedures, posted text, text blocks, pivot tables,
// their cell formats and footnotes, and XPath queries over the output.
#ifndef VORN_OUTPUT_H
#define VORN_OUTPUT_H

#include "../backend/export.h"
#include "../host/r.h"

// The table key and the dimension key as R passes them to every pivot-table
// entry point, one pointer per member.
#define VORN_R_TK char **t1, char **t2, char **t3, int *tflag
#define VORN_R_DK char **dim, int *d1, int *d2, int *df1, int *df2

extern "C" {
// Procedures, posted text and text blocks.
VORN_EXPORT void ext_StartProcedure(char** name, int* err);
VORN_EXPORT void ext_EndProcedure(int* err);
VORN_EXPORT void ext_PostOutput(char** text, int* unused, int* err);
VORN_EXPORT void ext_AddTextBlock(char** text1, char** text2, char** text3,
                                  int* number, int* err);

// Pivot tables.
VORN_EXPORT void ext_StartPivotTable(VORN_R_TK, int* err);
VORN_EXPORT void ext_HidePivotTableTitle(VORN_R_TK, int* err);
VORN_EXPORT void ext_PivotTableCaption(VORN_R_TK, char** caption, int* err);
VORN_EXPORT void ext_MinDataColumnWidth(VORN_R_TK, int* width, int* err);
VORN_EXPORT void ext_MaxDataColumnWidth(VORN_R_TK, int* width, int* err);
VORN_EXPORT void ext_AddDimension(VORN_R_TK, VORN_R_DK, int* err);
VORN_EXPORT void ext_AddNumberCategory(VORN_R_TK, VORN_R_DK, double* value, int* err);
VORN_EXPORT void ext_AddStringCategory(VORN_R_TK, VORN_R_DK, char** value, int* err);
VORN_EXPORT void ext_AddVarNameCategory(VORN_R_TK, VORN_R_DK, int* var, int* err);
VORN_EXPORT void ext_AddVarValueStringCategory(VORN_R_TK, VORN_R_DK, int* var,
                                               char** value, int* err);
VORN_EXPORT void ext_AddVarValueDoubleCategory(VORN_R_TK, VORN_R_DK, int* var,
                                               double* value, int* err);
VORN_EXPORT void ext_SetNumberCell(VORN_R_TK, VORN_R_DK, double* value, int* err);
VORN_EXPORT void ext_SetStringCell(VORN_R_TK, VORN_R_DK, char** value, int* err);
VORN_EXPORT void ext_SetDateCell(VORN_R_TK, VORN_R_DK, char** date, int* err);
VORN_EXPORT void ext_SetVarNameCell(VORN_R_TK, VORN_R_DK, int* var, int* err);
VORN_EXPORT void ext_SetVarValueStringCell(VORN_R_TK, VORN_R_DK, int* var,
                                           char** value, int* err);
VORN_EXPORT void ext_SetVarValueDoubleCell(VORN_R_TK, VORN_R_DK, int* var,
                                           double* value, int* err);

// Cell formats.
VORN_EXPORT void ext_SetFormatSpecCoefficient(int* err);
VORN_EXPORT void ext_SetFormatSpecCoefficientSE(int* err);
VORN_EXPORT void ext_SetFormatSpecCoefficientVar(int* err);
VORN_EXPORT void ext_SetFormatSpecCorrelation(int* err);
VORN_EXPORT void ext_SetFormatSpecGeneralStat(int* err);
VORN_EXPORT void ext_SetFormatSpecMean(int* param, int* err);
VORN_EXPORT void ext_SetFormatSpecCount(int* err);
VORN_EXPORT void ext_SetFormatSpecPercent(int* err);
VORN_EXPORT void ext_SetFormatSpecPercentNoSign(int* err);
VORN_EXPORT void ext_SetFormatSpecProportion(int* err);
VORN_EXPORT void ext_SetFormatSpecSignificance(int* err);
VORN_EXPORT void ext_SetFormatSpecResidual(int* err);
VORN_EXPORT void ext_SetFormatSpecVariable(int* param, int* err);
VORN_EXPORT void ext_SetFormatSpecStdDev(int* param, int* err);
VORN_EXPORT void ext_SetFormatSpecDifference(int* param, int* err);
VORN_EXPORT void ext_SetFormatSpecSum(int* param, int* err);

// Footnotes.
VORN_EXPORT void ext_AddCellFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err);
VORN_EXPORT void ext_AddDimFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err);
VORN_EXPORT void ext_AddCategoryFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err);
VORN_EXPORT void ext_AddTitleFootnotes(VORN_R_TK, char** note, int* err);
VORN_EXPORT void ext_AddOutlineFootnotes(VORN_R_TK, char** note, int* err);

// XPath queries.
VORN_EXPORT void ext_CreateXPathDictionary(char** handle, int* err);
VORN_EXPORT void ext_RemoveXPathHandle(char** handle, int* err);
VORN_EXPORT SEXP ext_EvaluateXPath(SEXP q1, SEXP q2, SEXP q3, SEXP errv);
VORN_EXPORT SEXP ext_GetHandleList(SEXP errv);
}

#endif

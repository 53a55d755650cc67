// Procedures, posted text, text blocks and pivot tables: each entry point
// forwards one call.  The keys are read member by member; the flags among
// them reach the backend as 0 or 1, every other integer unchanged.

#include <cstring>

#include "../host/host.h"
#include "output.h"

using namespace vorn;

// The backend's view of the keys.
#define TK *t1, *t2, *t3, host::flag(*tflag)
#define DK *dim, *d1, *d2, host::flag(*df1), host::flag(*df2)

extern "C" {

void ext_StartProcedure(char** name, int* err) {
  if (!host::ensure_loaded(err, StartProcedure)) return;
  *err = StartProcedure(*name);
}

void ext_EndProcedure(int* err) {
  if (!host::ensure_loaded(err, EndProcedure)) return;
  *err = EndProcedure();
}

// The length is measured here, in bytes, so that text in a multi-byte
// encoding reaches the backend whole; R's second argument is not read.
void ext_PostOutput(char** text, int*, int* err) {
  if (!host::ensure_loaded(err, PostVornOutput)) return;
  *err = PostVornOutput(*text, static_cast<int>(std::strlen(*text)));
}

// The backend takes the third text first.
void ext_AddTextBlock(char** text1, char** text2, char** text3, int* number,
                      int* err) {
  if (!host::ensure_loaded(err, AddTextBlock)) return;
  *err = AddTextBlock(*text3, *text1, *text2, *number);
}

void ext_StartPivotTable(VORN_R_TK, int* err) {
  if (!host::ensure_loaded(err, StartPivotTable)) return;
  *err = StartPivotTable(TK);
}

void ext_HidePivotTableTitle(VORN_R_TK, int* err) {
  if (!host::ensure_loaded(err, HidePivotTableTitle)) return;
  *err = HidePivotTableTitle(TK);
}

void ext_PivotTableCaption(VORN_R_TK, char** caption, int* err) {
  if (!host::ensure_loaded(err, PivotTableCaption)) return;
  *err = PivotTableCaption(TK, *caption);
}

void ext_MinDataColumnWidth(VORN_R_TK, int* width, int* err) {
  if (!host::ensure_loaded(err, MinDataColumnWidth)) return;
  *err = MinDataColumnWidth(TK, *width);
}

void ext_MaxDataColumnWidth(VORN_R_TK, int* width, int* err) {
  if (!host::ensure_loaded(err, MaxDataColumnWidth)) return;
  *err = MaxDataColumnWidth(TK, *width);
}

void ext_AddDimension(VORN_R_TK, VORN_R_DK, int* err) {
  if (!host::ensure_loaded(err, AddDimension)) return;
  *err = AddDimension(TK, DK);
}

void ext_AddNumberCategory(VORN_R_TK, VORN_R_DK, double* value, int* err) {
  if (!host::ensure_loaded(err, AddNumberCategory)) return;
  *err = AddNumberCategory(TK, DK, *value);
}

void ext_AddStringCategory(VORN_R_TK, VORN_R_DK, char** value, int* err) {
  if (!host::ensure_loaded(err, AddStringCategory)) return;
  *err = AddStringCategory(TK, DK, *value);
}

void ext_AddVarNameCategory(VORN_R_TK, VORN_R_DK, int* var, int* err) {
  if (!host::ensure_loaded(err, AddVarNameCategory)) return;
  *err = AddVarNameCategory(TK, DK, *var);
}

void ext_AddVarValueStringCategory(VORN_R_TK, VORN_R_DK, int* var, char** value,
                                   int* err) {
  if (!host::ensure_loaded(err, AddVarValueStringCategory)) return;
  *err = AddVarValueStringCategory(TK, DK, *var, *value);
}

void ext_AddVarValueDoubleCategory(VORN_R_TK, VORN_R_DK, int* var, double* value,
                                   int* err) {
  if (!host::ensure_loaded(err, AddVarValueDoubleCategory)) return;
  *err = AddVarValueDoubleCategory(TK, DK, *var, *value);
}

void ext_SetNumberCell(VORN_R_TK, VORN_R_DK, double* value, int* err) {
  if (!host::ensure_loaded(err, SetNumberCell)) return;
  *err = SetNumberCell(TK, DK, *value);
}

void ext_SetStringCell(VORN_R_TK, VORN_R_DK, char** value, int* err) {
  if (!host::ensure_loaded(err, SetStringCell)) return;
  *err = SetStringCell(TK, DK, *value);
}

void ext_SetDateCell(VORN_R_TK, VORN_R_DK, char** date, int* err) {
  if (!host::ensure_loaded(err, SetDateCell)) return;
  *err = SetDateCell(TK, DK, *date);
}

void ext_SetVarNameCell(VORN_R_TK, VORN_R_DK, int* var, int* err) {
  if (!host::ensure_loaded(err, SetVarNameCell)) return;
  *err = SetVarNameCell(TK, DK, *var);
}

void ext_SetVarValueStringCell(VORN_R_TK, VORN_R_DK, int* var, char** value,
                               int* err) {
  if (!host::ensure_loaded(err, SetVarValueStringCell)) return;
  *err = SetVarValueStringCell(TK, DK, *var, *value);
}

void ext_SetVarValueDoubleCell(VORN_R_TK, VORN_R_DK, int* var, double* value,
                               int* err) {
  if (!host::ensure_loaded(err, SetVarValueDoubleCell)) return;
  *err = SetVarValueDoubleCell(TK, DK, *var, *value);
}

}  // extern "C"

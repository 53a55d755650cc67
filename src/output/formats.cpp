// Cell formats and footnotes: each entry point forwards one call.  The
// format parameter passes unchanged; the flags of the keys as 0 or 1.

#include "../host/host.h"
#include "output.h"

using namespace vorn;

#define TK *t1, *t2, *t3, host::flag(*tflag)
#define DK *dim, *d1, *d2, host::flag(*df1), host::flag(*df2)

// A format specification without a parameter, and one with.
#define FORMAT_SPEC(name)                             \
  void ext_##name(int* err) {                         \
    if (!host::ensure_loaded(err, name)) return;      \
    *err = name();                                    \
  }
#define FORMAT_SPEC_PARAM(name)                       \
  void ext_##name(int* param, int* err) {             \
    if (!host::ensure_loaded(err, name)) return;      \
    *err = name(*param);                              \
  }

extern "C" {

FORMAT_SPEC(SetFormatSpecCoefficient)
FORMAT_SPEC(SetFormatSpecCoefficientSE)
FORMAT_SPEC(SetFormatSpecCoefficientVar)
FORMAT_SPEC(SetFormatSpecCorrelation)
FORMAT_SPEC(SetFormatSpecGeneralStat)
FORMAT_SPEC_PARAM(SetFormatSpecMean)
FORMAT_SPEC(SetFormatSpecCount)
FORMAT_SPEC(SetFormatSpecPercent)
FORMAT_SPEC(SetFormatSpecPercentNoSign)
FORMAT_SPEC(SetFormatSpecProportion)
FORMAT_SPEC(SetFormatSpecSignificance)
FORMAT_SPEC(SetFormatSpecResidual)
FORMAT_SPEC_PARAM(SetFormatSpecVariable)
FORMAT_SPEC_PARAM(SetFormatSpecStdDev)
FORMAT_SPEC_PARAM(SetFormatSpecDifference)
FORMAT_SPEC_PARAM(SetFormatSpecSum)

void ext_AddCellFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err) {
  if (!host::ensure_loaded(err, AddCellFootnotes)) return;
  *err = AddCellFootnotes(TK, DK, *note);
}

void ext_AddDimFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err) {
  if (!host::ensure_loaded(err, AddDimFootnotes)) return;
  *err = AddDimFootnotes(TK, DK, *note);
}

void ext_AddCategoryFootnotes(VORN_R_TK, VORN_R_DK, char** note, int* err) {
  if (!host::ensure_loaded(err, AddCategoryFootnotes)) return;
  *err = AddCategoryFootnotes(TK, DK, *note);
}

// The title and outline footnotes take the table flag last.
void ext_AddTitleFootnotes(VORN_R_TK, char** note, int* err) {
  if (!host::ensure_loaded(err, AddTitleFootnotes)) return;
  *err = AddTitleFootnotes(*t1, *t2, *t3, *note, host::flag(*tflag));
}

void ext_AddOutlineFootnotes(VORN_R_TK, char** note, int* err) {
  if (!host::ensure_loaded(err, AddOutlineFootnotes)) return;
  *err = AddOutlineFootnotes(*t1, *t2, *t3, *note, host::flag(*tflag));
}

}  // extern "C"

// Forwarders to the engine's data steps and named datasets.  The engine
// alone knows whether a data step is open and which datasets exist; these
// entry points pass their arguments on unchanged (flags aside) and report
// the engine's code.

#include "datasets.h"

#include "../host/host.h"

using namespace vorn;

namespace {

// The two dataset lists: names copied into R, then the array goes back to
// the engine on every path that asked for it.
template <class List>
SEXP dataset_list(SEXP errv, List& list) {
  int scratch;
  int* err = host::error_slot(errv, &scratch);
  if (!host::ensure_loaded(err, list, FreeStringArray, IsUTF8mode)) {
    return host::code_only(*err);
  }
  return host::with_unwind([&](host::Unwind& unwind) {
    char** names = nullptr;
    int count = 0;
    *err = list(&names, &count);
    host::Released release([&] { FreeStringArray(names, count); });
    return host::text_list(unwind, names, count, err);
  });
}

}  // namespace

extern "C" {

void ext_StartDataStep(int* err) {
  if (!host::ensure_loaded(err, StartDataStep)) return;
  *err = StartDataStep();
}

void ext_EndDataStep(int* err) {
  if (!host::ensure_loaded(err, EndDataStep)) return;
  *err = EndDataStep();
}

void ext_CreateDataset(char** name, int* flag1, int* flag2, int* err) {
  if (!host::ensure_loaded(err, CreateDataset)) return;
  *err = CreateDataset(*name, host::flag(*flag1), host::flag(*flag2));
}

void ext_CloseDataset(char** name, int* err) {
  if (!host::ensure_loaded(err, CloseDataset)) return;
  *err = CloseDataset(*name);
}

void ext_SetActive(char** name, int* err) {
  if (!host::ensure_loaded(err, SetActive)) return;
  *err = SetActive(*name);
}

SEXP ext_GetVornDatasets(SEXP errv) { return dataset_list(errv, GetVornDatasets); }

SEXP ext_GetOpenedVornDatasets(SEXP errv) {
  return dataset_list(errv, GetOpenedVornDatasets);
}

void ext_GetVarCountInDS(char** name, int* count, int* err) {
  if (!host::ensure_loaded(err, GetVarCountInDS)) return;
  *count = GetVarCountInDS(*name, err);
}

void ext_GetVarNameInDS(char** name, int* index, char** var_name, int* err) {
  if (!host::ensure_loaded(err, GetVarNameInDS)) return;
  // The backend writes the code while it answers: read it only afterwards.
  const char* text = GetVarNameInDS(*name, *index, err);
  host::text_out(var_name, text, *err);
}

void ext_GetVarTypeInDS(char** name, int* index, int* type, int* err) {
  if (!host::ensure_loaded(err, GetVarTypeInDS)) return;
  *type = GetVarTypeInDS(*name, *index, err);
}

void ext_InsertVariable(char** name, int* index, char** var_name, int* type,
                        int* err) {
  if (!host::ensure_loaded(err, InsertVariable)) return;
  *err = InsertVariable(*name, *index, *var_name, *type);
}

void ext_SetVarLabelInDS(char** name, int* index, char** label, int* err) {
  if (!host::ensure_loaded(err, SetVarLabelInDS)) return;
  *err = SetVarLabelInDS(*name, *index, *label);
}

void ext_SetVarFormatInDS(char** name, int* index, int* format1, int* format2,
                          int* format3, int* err) {
  if (!host::ensure_loaded(err, SetVarFormatInDS)) return;
  *err = SetVarFormatInDS(*name, *index, *format1, *format2, *format3);
}

void ext_SetVarMeasurementLevelInDS(char** name, int* index, char** level,
                                    int* err) {
  if (!host::ensure_loaded(err, SetVarMeasurementLevelInDS)) return;
  *err = SetVarMeasurementLevelInDS(*name, *index, *level);
}

void ext_SetVarNMissingValuesInDS(char** name, int* index, int* format,
                                  double* value1, double* value2, double* value3,
                                  int* err) {
  if (!host::ensure_loaded(err, SetVarNMissingValuesInDS)) return;
  *err = SetVarNMissingValuesInDS(*name, *index, *format, *value1, *value2, *value3);
}

void ext_SetVarCMissingValuesInDS(char** name, int* index, int* format,
                                  char** value1, char** value2, char** value3,
                                  int* err) {
  if (!host::ensure_loaded(err, SetVarCMissingValuesInDS)) return;
  *err = SetVarCMissingValuesInDS(*name, *index, *format, *value1, *value2, *value3);
}

void ext_SetVarNValueLabelInDS(char** name, int* index, double* value, char** label,
                               int* err) {
  if (!host::ensure_loaded(err, SetVarNValueLabelInDS)) return;
  *err = SetVarNValueLabelInDS(*name, *index, *value, *label);
}

void ext_SetVarCValueLabelInDS(char** name, int* index, char** value, char** label,
                               int* err) {
  if (!host::ensure_loaded(err, SetVarCValueLabelInDS)) return;
  *err = SetVarCValueLabelInDS(*name, *index, *value, *label);
}

void ext_InsertCase(char** name, int* case_index, int* err) {
  if (!host::ensure_loaded(err, InsertCase)) return;
  *err = InsertCase(*name, *case_index);
}

void ext_SetNCellValue(char** name, int* case_index, int* index, double* value,
                       int* err) {
  if (!host::ensure_loaded(err, SetNCellValue)) return;
  *err = SetNCellValue(*name, *case_index, *index, *value);
}

void ext_SetCCellValue(char** name, int* case_index, int* index, char** value,
                       int* err) {
  if (!host::ensure_loaded(err, SetCCellValue)) return;
  *err = SetCCellValue(*name, *case_index, *index, *value);
}

}  // extern "C"

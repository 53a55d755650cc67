// Data steps and named datasets: creating, listing, activating and closing
// datasets, and editing their variables, dictionary and cases.
//
// Rules (docs/datasets.md has the codes):
// - Everything that changes the set of datasets or a dataset's content
//   needs an open data step: CreateDataset, CloseDataset, InsertVariable,
//   InsertCase, the cell setters and the dictionary setters of this file.
//   SetActive, the lists and the InDS getters work at any time.
// - CreateDataset(name, replace, activate): with `replace` 1 an existing
//   dataset of that name is emptied and reused, with 0 the name is refused;
//   with `activate` 1 the dataset becomes the active dataset.
// - GetVornDatasets lists every dataset the engine holds, in the order of
//   creation; GetOpenedVornDatasets those created by the current data step
//   (none outside a data step).  EndDataStep ends the step; the datasets,
//   and the active one, stay.
// - A string cell takes at most the variable's width in bytes; a longer
//   text is refused, not truncated, so no data is silently lost.  A number
//   that is not finite is stored as the system-missing value.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "casedata.h"
#include "engine.h"

namespace vornref {
namespace {
// Names of the datasets the current data step created, in order.
std::vector<std::string>& opened() {
  static std::vector<std::string> names;
  return names;
}

const bool kReset = add_reset([] { opened().clear(); });

// 1 to 64 bytes (128 in the alternate dialect), no blank or control
// character.
bool valid_variable_name(const char* name) {
  if (name == nullptr || *name == '\0' || std::strlen(name) > dialect().max_name_bytes) {
    return false;
  }
  for (const char* p = name; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// The dataset a call edits: the data step open and the dataset known.
// These three run for every cell written: inlined into each cell call.
[[gnu::always_inline]] inline Dataset* edited(const char* dataset, int* code) {
  if (!data().in_data_step) {
    *code = code::kNoDataStep;
    return nullptr;
  }
  Dataset* ds = dataset != nullptr ? find_dataset(dataset) : nullptr;
  *code = ds != nullptr ? code::kOk : code::kNoSuchDataset;
  return ds;
}

// Variable `index` of the dataset a call edits, or null with the code; the
// dataset goes to *found when asked for.
[[gnu::always_inline]] inline Variable* edited_variable(const char* dataset, int index,
                                                       int* code, Dataset** found = nullptr) {
  Dataset* ds = edited(dataset, code);
  if (ds == nullptr) return nullptr;
  if (index < 0 || index >= static_cast<int>(ds->variables.size())) {
    *code = code::kNoSuchVariable;
    return nullptr;
  }
  if (found != nullptr) *found = ds;
  return &ds->variables[index];
}

// The cell (case, variable) of the dataset a call edits.
[[gnu::always_inline]] inline Variable* edited_cell(const char* dataset, int case_index,
                                                   int variable_index, int* code,
                                                   Dataset** found) {
  Variable* v = edited_variable(dataset, variable_index, code, found);
  if (v == nullptr) return nullptr;
  if (case_index < 0 || case_index >= (*found)->cases) {
    *code = code::kNoSuchCase;
    return nullptr;
  }
  return v;
}

// A dataset's variable for the getters, which need no data step.
const Variable* any_variable(const char* dataset, int index, int* code) {
  Dataset* ds = dataset != nullptr ? find_dataset(dataset) : nullptr;
  if (ds == nullptr) {
    *code = code::kNoSuchDataset;
    return nullptr;
  }
  if (index < 0 || index >= static_cast<int>(ds->variables.size())) {
    *code = code::kNoSuchVariable;
    return nullptr;
  }
  *code = code::kOk;
  return &ds->variables[index];
}

bool fits(const char* text, const Variable& v) {
  return std::strlen(text) <= static_cast<std::size_t>(v.type);
}

// The work of the per-case and per-cell writers, each giving the call's
// code; the dataset is found by its remembered name (find_dataset).

[[gnu::always_inline]] inline int new_case(const char* dataset, int case_index) {
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return result;
  if (case_index < 0 || case_index > ds->cases) return code::kNoSuchCase;
  insert_case(*ds, case_index);
  return code::kOk;
}

[[gnu::always_inline]] inline int set_number(const char* dataset, int case_index,
                                             int variable_index, double value) {
  int result;
  Dataset* ds = nullptr;
  Variable* v = edited_cell(dataset, case_index, variable_index, &result, &ds);
  if (v == nullptr) return result;
  if (v->type != 0) return code::kTypeMismatch;
  ds->columns[variable_index].numbers[case_index] =
      std::isfinite(value) ? value : system_missing();
  return code::kOk;
}

[[gnu::always_inline]] inline int set_text(const char* dataset, int case_index,
                                           int variable_index, const char* value) {
  int result;
  Dataset* ds = nullptr;
  Variable* v = edited_cell(dataset, case_index, variable_index, &result, &ds);
  if (v == nullptr) return result;
  if (v->type == 0) return code::kTypeMismatch;
  const std::size_t length = std::strlen(value);
  if (length > static_cast<std::size_t>(v->type)) return code::kStringTooLong;
  char* cell =
      &ds->columns[variable_index].bytes[static_cast<std::size_t>(case_index) * v->type];
  std::memcpy(cell, value, length);
  std::memset(cell + length, 0, v->type - length);
  return code::kOk;
}

// The same calls with the journal on or a fault set.
[[gnu::noinline, gnu::cold]] int noted_new_case(const char* dataset, int case_index) {
  VORNREF_CODE_CALL(InsertCase, (dataset, case_index));
  return call.code(new_case(dataset, case_index));
}

[[gnu::noinline, gnu::cold]] int noted_set_number(const char* dataset, int case_index,
                                                  int variable_index, double value) {
  VORNREF_CODE_CALL(SetNCellValue, (dataset, case_index, variable_index, value));
  return call.code(set_number(dataset, case_index, variable_index, value));
}

[[gnu::noinline, gnu::cold]] int noted_set_text(const char* dataset, int case_index,
                                                int variable_index, const char* value) {
  VORNREF_CODE_CALL(SetCCellValue, (dataset, case_index, variable_index, value));
  return call.code(set_text(dataset, case_index, variable_index, value));
}

// Format types by kind of variable.
bool numeric_format(int type) {
  switch (type) {
    case 3: case 4: case 5: case 6: case 17: case 20: case 22: case 23:
      return true;
    default:
      return false;
  }
}

bool valid_format(const Variable& v, int type, int width, int decimals) {
  if (v.type > 0) {  // A or AHEX, as wide as the variable allows
    if (type == 1) return width >= 1 && width <= v.type && decimals == 0;
    if (type == 2) return width >= 2 && width <= 2 * v.type && width % 2 == 0 &&
                          decimals == 0;
    return false;
  }
  if (!numeric_format(type) || width < 1 || width > 40) return false;
  return decimals >= 0 && decimals <= 16 && decimals < width;
}

int measurement_level(const char* text) {
  static const char* const kLevels[] = {"unknown", "nominal", "ordinal", "scale"};
  if (text == nullptr) return 0;
  for (int i = 0; i < 4; ++i) {
    if (same_ignoring_case(text, kLevels[i])) return i + 1;
  }
  return 0;
}

void empty_dataset(Dataset& ds) {
  const std::string name = ds.name;
  ds = Dataset{};
  ds.name = name;
}

// ---------------------------------------------------------------------------
// Control commands of this part:
//
//   ds dump NAME        the variables ("name:type" by tab) on the first line,
//                       then one line per case, cells by tab: numbers as
//                       %.17g, strings as their bytes up to the first zero
//   ds variable NAME I  the dictionary of variable I, one "key=value" a line
//   ds sysmis           the system-missing value, %.17g
//   ds step             1 while a data step is open, else 0
//   ds active           the active dataset's name, or nothing

std::string number_text(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string cell_text(const Dataset& ds, int j, int i) {
  const Variable& v = ds.variables[j];
  if (v.type == 0) return number_text(ds.columns[j].numbers[i]);
  const char* cell = &ds.columns[j].bytes[static_cast<std::size_t>(i) * v.type];
  return std::string(cell, strnlen(cell, v.type));
}

void dump(const Dataset& ds, std::string& reply) {
  for (std::size_t j = 0; j < ds.variables.size(); ++j) {
    if (j > 0) reply += '\t';
    reply += ds.variables[j].name + ":" + std::to_string(ds.variables[j].type);
  }
  reply += '\n';
  for (int i = 0; i < ds.cases; ++i) {
    for (std::size_t j = 0; j < ds.variables.size(); ++j) {
      if (j > 0) reply += '\t';
      reply += cell_text(ds, static_cast<int>(j), i);
    }
    reply += '\n';
  }
}

void describe(const Variable& v, std::string& reply) {
  reply += "name=" + v.name + "\n";
  reply += "type=" + std::to_string(v.type) + "\n";
  reply += "label=" + v.label + "\n";
  reply += "format=" + std::to_string(interface_format(v.format_type)) + " " +
           std::to_string(v.format_width) + " " +
           std::to_string(v.format_decimals) + "\n";
  reply += "measure=" + std::to_string(v.measure) + "\n";
  reply += "missing=" + std::to_string(v.missing.format);
  for (int k = 0; k < 3; ++k) {
    reply += " " + (v.type == 0 ? number_text(v.missing.n[k]) : v.missing.c[k]);
  }
  reply += "\n";
  for (const auto& l : v.n_labels) {
    reply += "label " + number_text(l.first) + "=" + l.second + "\n";
  }
  for (const auto& l : v.c_labels) reply += "label " + l.first + "=" + l.second + "\n";
}

int ds_command(const std::vector<std::string>& w, std::string& reply) {
  if (w.size() == 1 && w[0] == "sysmis") {
    reply = number_text(system_missing());
    return 0;
  }
  if (w.size() == 1 && w[0] == "step") {
    reply = data().in_data_step ? "1" : "0";
    return 0;
  }
  if (w.size() == 1 && w[0] == "active") {
    if (data().active != nullptr) reply = data().active->name;
    return 0;
  }
  if (w.size() >= 2 && (w[0] == "dump" || w[0] == "variable")) {
    const Dataset* ds = find_dataset(w[1]);
    if (ds == nullptr) return code::kNoSuchDataset;
    if (w[0] == "dump" && w.size() == 2) {
      dump(*ds, reply);
      return 0;
    }
    int index;
    if (w.size() != 3 || !parse_int(w[2], &index)) return code::kUnknownCommand;
    if (index < 0 || index >= static_cast<int>(ds->variables.size())) {
      return code::kNoSuchVariable;
    }
    describe(ds->variables[index], reply);
    return 0;
  }
  return code::kUnknownCommand;
}

const bool kCommands = add_command("ds", ds_command);

}  // namespace
}  // namespace vornref

using namespace vornref;

extern "C" {

// ---------------------------------------------------------------------------
// Data steps and the set of datasets.

int StartDataStep() {
  VORNREF_CODE_CALL(StartDataStep, ());
  if (data().in_data_step) return call.code(code::kDataStepOpen);
  data().in_data_step = true;
  opened().clear();
  return call.code(code::kOk);
}

int EndDataStep() {
  VORNREF_CODE_CALL(EndDataStep, ());
  if (!data().in_data_step) return call.code(code::kNoDataStep);
  data().in_data_step = false;
  opened().clear();
  return call.code(code::kOk);
}

int CreateDataset(const char* dataset, int replace, int activate) {
  VORNREF_CODE_CALL(CreateDataset, (dataset, replace, activate));
  if (!data().in_data_step) return call.code(code::kNoDataStep);
  if (*dataset == '\0') return call.code(code::kBadDatasetName);
  Dataset* ds = find_dataset(dataset);
  if (ds != nullptr && replace == 0) return call.code(code::kDatasetExists);
  if (ds != nullptr) {
    empty_dataset(*ds);
  } else {
    auto created = std::make_unique<Dataset>();
    created->name = dataset;
    ds = created.get();
    data().datasets.push_back(std::move(created));
  }
  bool listed = false;
  for (const auto& n : opened()) listed = listed || n == ds->name;
  if (!listed) opened().push_back(ds->name);
  if (activate != 0) data().active = ds;
  return call.code(code::kOk);
}

int CloseDataset(const char* dataset) {
  VORNREF_CODE_CALL(CloseDataset, (dataset));
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return call.code(result);
  if (data().active == ds) data().active = nullptr;
  forget_dataset(ds);
  auto& names = opened();
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (*it == ds->name) {
      names.erase(it);
      break;
    }
  }
  auto& all = data().datasets;
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->get() == ds) {
      all.erase(it);
      break;
    }
  }
  return call.code(code::kOk);
}

int SetActive(const char* dataset) {
  VORNREF_CODE_CALL(SetActive, (dataset));
  Dataset* ds = find_dataset(dataset);
  if (ds == nullptr) return call.code(code::kNoSuchDataset);
  data().active = ds;
  return call.code(code::kOk);
}

namespace {
// Hands out `names` as a counted array.  The outputs are cleared before an
// injected fault is reported.
int hand_out_names(const Call& call, const std::vector<std::string>& names,
                   char*** array, int* count) {
  if (call.refused()) return call.stop_code();
  *array = nullptr;
  *count = 0;
  if (call.fails()) return call.injected();
  *array = new_text_array(names, "string array");
  if (*array == nullptr) return call.code(code::kOutOfMemory);
  *count = static_cast<int>(names.size());
  return call.code(code::kOk);
}
}  // namespace

int GetVornDatasets(char*** names, int* count) {
  VORNREF_CALL(GetVornDatasets, (Out{names}, Out{count}));
  std::vector<std::string> all;
  for (const auto& ds : data().datasets) all.push_back(ds->name);
  return hand_out_names(call, all, names, count);
}

int GetOpenedVornDatasets(char*** names, int* count) {
  VORNREF_CALL(GetOpenedVornDatasets, (Out{names}, Out{count}));
  return hand_out_names(call, opened(), names, count);
}

// ---------------------------------------------------------------------------
// A named dataset's variables.

int GetVarCountInDS(const char* dataset, int* err) {
  VORNREF_ERR_CALL(GetVarCountInDS, err, 0, (dataset, Out{err}));
  Dataset* ds = find_dataset(dataset);
  *err = call.code(ds != nullptr ? code::kOk : code::kNoSuchDataset);
  return ds != nullptr ? static_cast<int>(ds->variables.size()) : 0;
}

const char* GetVarNameInDS(const char* dataset, int index, int* err) {
  VORNREF_ERR_CALL(GetVarNameInDS, err, "", (dataset, index, Out{err}));
  int result;
  const Variable* v = any_variable(dataset, index, &result);
  *err = call.code(result);
  return v != nullptr ? v->name.c_str() : "";
}

int GetVarTypeInDS(const char* dataset, int index, int* err) {
  VORNREF_ERR_CALL(GetVarTypeInDS, err, 0, (dataset, index, Out{err}));
  int result;
  const Variable* v = any_variable(dataset, index, &result);
  *err = call.code(result);
  return v != nullptr ? v->type : 0;
}

// ---------------------------------------------------------------------------
// Editing in a data step.

int InsertVariable(const char* dataset, int index, const char* name, int type) {
  VORNREF_CODE_CALL(InsertVariable, (dataset, index, name, type));
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return call.code(result);
  if (index < 0 || index > static_cast<int>(ds->variables.size())) {
    return call.code(code::kNoSuchVariable);
  }
  if (!valid_variable_name(name)) return call.code(code::kBadVariableName);
  if (name_taken(*ds, name)) return call.code(code::kVariableExists);
  if (type < 0 || type > dialect().max_string_width) {
    return call.code(code::kBadVariableType);
  }
  insert_variable(*ds, index, new_variable(name, type));
  return call.code(code::kOk);
}

int SetVarLabelInDS(const char* dataset, int index, const char* label) {
  VORNREF_CODE_CALL(SetVarLabelInDS, (dataset, index, label));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  v->label = label;
  return call.code(code::kOk);
}

int SetVarFormatInDS(const char* dataset, int index, int type, int width,
                     int decimals) {
  VORNREF_CODE_CALL(SetVarFormatInDS, (dataset, index, type, width, decimals));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  const int kept = engine_format(type);  // the caller numbers in its dialect
  if (!valid_format(*v, kept, width, decimals)) return call.code(code::kBadFormat);
  v->format_type = kept;
  v->format_width = width;
  v->format_decimals = decimals;
  return call.code(code::kOk);
}

int SetVarMeasurementLevelInDS(const char* dataset, int index, const char* level) {
  VORNREF_CODE_CALL(SetVarMeasurementLevelInDS, (dataset, index, level));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  const int measure = measurement_level(level);
  // A string has no scale; its values are only named or ordered.
  if (measure == 0 || (measure == 4 && v->type > 0)) {
    return call.code(code::kBadMeasurementLevel);
  }
  v->measure = measure;
  return call.code(code::kOk);
}

int SetVarNMissingValuesInDS(const char* dataset, int index, int format,
                             double value1, double value2, double value3) {
  VORNREF_CODE_CALL(SetVarNMissingValuesInDS,
                    (dataset, index, format, value1, value2, value3));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  if (v->type != 0) return call.code(code::kTypeMismatch);
  const bool known = format >= -3 && format <= 3 && format != -1;
  if (!known || (format < 0 && !(value1 <= value2))) {
    return call.code(code::kBadMissingValues);
  }
  v->missing = MissingValues{};
  v->missing.format = format;
  v->missing.n[0] = value1;
  v->missing.n[1] = value2;
  v->missing.n[2] = value3;
  return call.code(code::kOk);
}

int SetVarCMissingValuesInDS(const char* dataset, int index, int format,
                             const char* value1, const char* value2,
                             const char* value3) {
  VORNREF_CODE_CALL(SetVarCMissingValuesInDS,
                    (dataset, index, format, value1, value2, value3));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  if (v->type == 0) return call.code(code::kTypeMismatch);
  if (format < 0 || format > 3) return call.code(code::kBadMissingValues);
  const char* values[3] = {value1, value2, value3};
  for (int k = 0; k < format; ++k) {
    if (!fits(values[k], *v)) return call.code(code::kStringTooLong);
  }
  v->missing = MissingValues{};
  v->missing.format = format;
  for (int k = 0; k < format; ++k) v->missing.c[k] = values[k];
  return call.code(code::kOk);
}

int SetVarNValueLabelInDS(const char* dataset, int index, double value,
                          const char* label) {
  VORNREF_CODE_CALL(SetVarNValueLabelInDS, (dataset, index, value, label));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  if (v->type != 0) return call.code(code::kTypeMismatch);
  for (auto& l : v->n_labels) {
    if (l.first == value) {
      l.second = label;
      return call.code(code::kOk);
    }
  }
  v->n_labels.emplace_back(value, label);
  return call.code(code::kOk);
}

int SetVarCValueLabelInDS(const char* dataset, int index, const char* value,
                          const char* label) {
  VORNREF_CODE_CALL(SetVarCValueLabelInDS, (dataset, index, value, label));
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return call.code(result);
  if (v->type == 0) return call.code(code::kTypeMismatch);
  if (!fits(value, *v)) return call.code(code::kStringTooLong);
  for (auto& l : v->c_labels) {
    if (l.first == value) {
      l.second = label;
      return call.code(code::kOk);
    }
  }
  v->c_labels.emplace_back(value, label);
  return call.code(code::kOk);
}

// These three run once per case or cell of a write.  While the journal is
// off and no fault is set, a call is counted and its arguments checked,
// nothing more, before its work; otherwise it takes the whole prologue,
// out of line.
VORNREF_PER_CELL int InsertCase(const char* dataset, int case_index) {
  if (!quiet()) return noted_new_case(dataset, case_index);
  count_call(Fn::InsertCase);
  if (dataset == nullptr) return reported(code::kInvalidArgument);
  return reported(new_case(dataset, case_index));
}

VORNREF_PER_CELL int SetNCellValue(const char* dataset, int case_index, int variable_index,
                                   double value) {
  if (!quiet()) return noted_set_number(dataset, case_index, variable_index, value);
  count_call(Fn::SetNCellValue);
  if (dataset == nullptr) return reported(code::kInvalidArgument);
  return reported(set_number(dataset, case_index, variable_index, value));
}

VORNREF_PER_CELL int SetCCellValue(const char* dataset, int case_index, int variable_index,
                                   const char* value) {
  if (!quiet()) return noted_set_text(dataset, case_index, variable_index, value);
  count_call(Fn::SetCCellValue);
  if (dataset == nullptr || value == nullptr) return reported(code::kInvalidArgument);
  return reported(set_text(dataset, case_index, variable_index, value));
}

}  // extern "C"

// Data steps and named datasets: creating, listing, activating and closing
// datasets, and editing their variables, dictionary and cases.
//
// Rules (docs/datasets.md has the codes):
// - Everything that changes the set of datasets or a dataset's content
//   needs an open data step: CreateDataset, CloseDataset, InsertVariable,
//   InsertCase, the cell setters and the dictionary setters of this file.
//   SetActive, the lists and the InDS getters work at any time.  The work
//   of InsertCase and the cell setters, once per cell, is in cells.h.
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
#include "cells.h"
#include "engine.h"

namespace vornref {
namespace {
// Names of the datasets the current data step created, in order.
std::vector<std::string>& opened() {
  static std::vector<std::string> names;
  return names;
}

const bool kReset = add_reset([] { opened().clear(); });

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

namespace vornref::work {

// ---------------------------------------------------------------------------
// Data steps and the set of datasets.

int StartDataStep() {
  if (data().in_data_step) return code::kDataStepOpen;
  data().in_data_step = true;
  opened().clear();
  return code::kOk;
}

int EndDataStep() {
  if (!data().in_data_step) return code::kNoDataStep;
  data().in_data_step = false;
  opened().clear();
  return code::kOk;
}

int CreateDataset(const char* dataset, int replace, int activate) {
  if (!data().in_data_step) return code::kNoDataStep;
  if (*dataset == '\0') return code::kBadDatasetName;
  Dataset* ds = find_dataset(dataset);
  if (ds != nullptr && replace == 0) return code::kDatasetExists;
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
  return code::kOk;
}

int CloseDataset(const char* dataset) {
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return result;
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
  return code::kOk;
}

int SetActive(const char* dataset) {
  Dataset* ds = find_dataset(dataset);
  if (ds == nullptr) return code::kNoSuchDataset;
  data().active = ds;
  return code::kOk;
}

namespace {
// Hands out `names` as a counted array.  The outputs are cleared before the
// work, and before an injected code stops the call (Cleared).
int hand_out_names(const std::vector<std::string>& names, char*** array, int* count) {
  *array = new_text_array(names, "string array");
  if (*array == nullptr) return code::kOutOfMemory;
  *count = static_cast<int>(names.size());
  return code::kOk;
}
}  // namespace

int GetVornDatasets(char*** names, int* count) {
  std::vector<std::string> all;
  for (const auto& ds : data().datasets) all.push_back(ds->name);
  return hand_out_names(all, names, count);
}

int GetOpenedVornDatasets(char*** names, int* count) {
  return hand_out_names(opened(), names, count);
}

// ---------------------------------------------------------------------------
// A named dataset's variables.

int GetVarCountInDS(const char* dataset, int* err) {
  Dataset* ds = find_dataset(dataset);
  if (ds == nullptr) *err = code::kNoSuchDataset;
  return ds != nullptr ? static_cast<int>(ds->variables.size()) : 0;
}

const char* GetVarNameInDS(const char* dataset, int index, int* err) {
  const Variable* v = any_variable(dataset, index, err);
  return v != nullptr ? v->name.c_str() : "";
}

int GetVarTypeInDS(const char* dataset, int index, int* err) {
  const Variable* v = any_variable(dataset, index, err);
  return v != nullptr ? v->type : 0;
}

// ---------------------------------------------------------------------------
// Editing in a data step.

int InsertVariable(const char* dataset, int index, const char* name, int type) {
  int result;
  Dataset* ds = edited(dataset, &result);
  if (ds == nullptr) return result;
  if (index < 0 || index > static_cast<int>(ds->variables.size())) {
    return code::kNoSuchVariable;
  }
  if (!valid_variable_name(name)) return code::kBadVariableName;
  if (name_taken(*ds, name)) return code::kVariableExists;
  if (type < 0 || type > dialect().max_string_width) {
    return code::kBadVariableType;
  }
  insert_variable(*ds, index, new_variable(name, type));
  return code::kOk;
}

int SetVarLabelInDS(const char* dataset, int index, const char* label) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  v->label = label;
  return code::kOk;
}

int SetVarFormatInDS(const char* dataset, int index, int type, int width,
                     int decimals) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  const int kept = engine_format(type);  // the caller numbers in its dialect
  if (!valid_format(*v, kept, width, decimals)) return code::kBadFormat;
  v->format_type = kept;
  v->format_width = width;
  v->format_decimals = decimals;
  return code::kOk;
}

int SetVarMeasurementLevelInDS(const char* dataset, int index, const char* level) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  const int measure = measurement_level(level);
  // A string has no scale; its values are only named or ordered.
  if (measure == 0 || (measure == 4 && v->type > 0)) {
    return code::kBadMeasurementLevel;
  }
  v->measure = measure;
  return code::kOk;
}

int SetVarNMissingValuesInDS(const char* dataset, int index, int format,
                             double value1, double value2, double value3) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  if (v->type != 0) return code::kTypeMismatch;
  format = engine_missing_format(format);  // the caller numbers in its dialect
  const bool known = format >= -3 && format <= 3 && format != -1;
  if (!known || (format < 0 && !(value1 <= value2))) {
    return code::kBadMissingValues;
  }
  v->missing = MissingValues{};
  v->missing.format = format;
  v->missing.n[0] = value1;
  v->missing.n[1] = value2;
  v->missing.n[2] = value3;
  return code::kOk;
}

int SetVarCMissingValuesInDS(const char* dataset, int index, int format,
                             const char* value1, const char* value2,
                             const char* value3) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  if (v->type == 0) return code::kTypeMismatch;
  format = engine_missing_format(format);
  if (format < 0 || format > 3) return code::kBadMissingValues;
  const char* values[3] = {value1, value2, value3};
  for (int k = 0; k < format; ++k) {
    if (!fits(values[k], *v)) return code::kStringTooLong;
  }
  v->missing = MissingValues{};
  v->missing.format = format;
  for (int k = 0; k < format; ++k) v->missing.c[k] = values[k];
  return code::kOk;
}

int SetVarNValueLabelInDS(const char* dataset, int index, double value,
                          const char* label) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  if (v->type != 0) return code::kTypeMismatch;
  for (auto& l : v->n_labels) {
    if (l.first == value) {
      l.second = label;
      return code::kOk;
    }
  }
  v->n_labels.emplace_back(value, label);
  return code::kOk;
}

int SetVarCValueLabelInDS(const char* dataset, int index, const char* value,
                          const char* label) {
  int result;
  Variable* v = edited_variable(dataset, index, &result);
  if (v == nullptr) return result;
  if (v->type == 0) return code::kTypeMismatch;
  if (!fits(value, *v)) return code::kStringTooLong;
  for (auto& l : v->c_labels) {
    if (l.first == value) {
      l.second = label;
      return code::kOk;
    }
  }
  v->c_labels.emplace_back(value, label);
  return code::kOk;
}

}  // namespace vornref::work

// The active dataset's variables as the readers and the dictionary see them.

#include "engine.h"

namespace vornref {

// The active dataset's variable `index`, or null with *err set.
const Variable* active_variable(int index, int* err) {
  Dataset* ds = data().active;
  if (ds == nullptr) {
    *err = code::kNoActiveDataset;
    return nullptr;
  }
  if (index < 0 || index >= static_cast<int>(ds->variables.size())) {
    *err = code::kNoSuchVariable;
    return nullptr;
  }
  *err = code::kOk;
  return &ds->variables[index];
}

namespace {

// Texts handed back as function results stay the engine's; each function
// keeps its last answer here until its next call.
std::string& format_answer() {
  static std::string text;
  return text;
}

}  // namespace

namespace work {

int GetVariableCount(int* err) {
  Dataset* ds = data().active;
  if (ds == nullptr) *err = code::kNoActiveDataset;
  return ds != nullptr ? static_cast<int>(ds->variables.size()) : 0;
}

const char* GetVariableName(int index, int* err) {
  const Variable* v = active_variable(index, err);
  return v != nullptr ? v->name.c_str() : "";
}

int GetVariableType(int index, int* err) {
  const Variable* v = active_variable(index, err);
  return v != nullptr ? v->type : 0;
}

const char* GetVariableLabel(int index, int* err) {
  const Variable* v = active_variable(index, err);
  return v != nullptr ? v->label.c_str() : "";
}

const char* GetVariableFormat(int index, int* err) {
  const Variable* v = active_variable(index, err);
  if (v == nullptr) return "";
  format_answer() = format_text(v->format_type, v->format_width, v->format_decimals);
  return format_answer().c_str();
}

int GetVariableFormatType(int index, int* type, int* width, int* decimals) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v != nullptr) {
    *type = interface_format(v->format_type);
    *width = v->format_width;
    *decimals = v->format_decimals;
  }
  return err;
}

int GetVariableMeasurementLevel(int index, int* err) {
  const Variable* v = active_variable(index, err);
  return v != nullptr ? v->measure : 0;
}

const char* GetWeightVar(int* err) {
  Dataset* ds = data().active;
  if (ds == nullptr) *err = code::kNoActiveDataset;
  if (ds == nullptr || ds->weight < 0 ||
      ds->weight >= static_cast<int>(ds->variables.size())) {
    return "";
  }
  return ds->variables[ds->weight].name.c_str();
}

}  // namespace work
}  // namespace vornref

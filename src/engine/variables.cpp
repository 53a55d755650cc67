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

}  // namespace vornref

using namespace vornref;

extern "C" {

int GetVariableCount(int* err) {
  Call call(Fn::GetVariableCount, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return 0;
  }
  Dataset* ds = data().active;
  *err = call.code(ds != nullptr ? code::kOk : code::kNoActiveDataset);
  return ds != nullptr ? static_cast<int>(ds->variables.size()) : 0;
}

const char* GetVariableName(int index, int* err) {
  Call call(Fn::GetVariableName, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return "";
  }
  const Variable* v = active_variable(index, err);
  *err = call.code(*err);
  return v != nullptr ? v->name.c_str() : "";
}

int GetVariableType(int index, int* err) {
  Call call(Fn::GetVariableType, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return 0;
  }
  const Variable* v = active_variable(index, err);
  *err = call.code(*err);
  return v != nullptr ? v->type : 0;
}

}  // extern "C"

namespace {

// Texts handed back as function results stay the engine's; each function
// keeps its last answer here until its next call.
std::string& format_answer() {
  static std::string text;
  return text;
}

}  // namespace

extern "C" {

const char* GetVariableLabel(int index, int* err) {
  Call call(Fn::GetVariableLabel, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return "";
  }
  const Variable* v = active_variable(index, err);
  *err = call.code(*err);
  return v != nullptr ? v->label.c_str() : "";
}

const char* GetVariableFormat(int index, int* err) {
  Call call(Fn::GetVariableFormat, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return "";
  }
  const Variable* v = active_variable(index, err);
  *err = call.code(*err);
  if (v == nullptr) return "";
  format_answer() = format_text(v->format_type, v->format_width, v->format_decimals);
  return format_answer().c_str();
}

int GetVariableFormatType(int index, int* f1, int* f2, int* f3) {
  Call call(Fn::GetVariableFormatType, index, Ptr{f1}, Ptr{f2}, Ptr{f3});
  if (call.fails()) return call.injected();
  if (f1 == nullptr || f2 == nullptr || f3 == nullptr) {
    return call.code(code::kInvalidArgument);
  }
  int err;
  const Variable* v = active_variable(index, &err);
  if (v != nullptr) {
    *f1 = v->format_type;
    *f2 = v->format_width;
    *f3 = v->format_decimals;
  }
  return call.code(err);
}

int GetVariableMeasurementLevel(int index, int* err) {
  Call call(Fn::GetVariableMeasurementLevel, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return 0;
  }
  const Variable* v = active_variable(index, err);
  *err = call.code(*err);
  return v != nullptr ? v->measure : 0;
}

const char* GetWeightVar(int* err) {
  Call call(Fn::GetWeightVar, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return "";
  }
  Dataset* ds = data().active;
  *err = call.code(ds != nullptr ? code::kOk : code::kNoActiveDataset);
  if (ds == nullptr || ds->weight < 0 ||
      ds->weight >= static_cast<int>(ds->variables.size())) {
    return "";
  }
  return ds->variables[ds->weight].name.c_str();
}

}  // extern "C"

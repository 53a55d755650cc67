// The active dataset's variables as the readers and the dictionary see them.

#include "engine.h"

namespace vornref {

// The active dataset's variable `index`, or null with *err set.
const Variable* active_variable(int index, int* err) {
  // The dataset is looked up anew for each call, so an index is judged against whichever dataset
  // is active now.
  Dataset* ds = data().active;
  if (ds == nullptr) {
    *err = code::kNoActiveDataset;
    return nullptr;
  }
  // With 3 variables, indexes 0 to 2 pass, while -1 and 3 give kNoSuchVariable.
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
  // 0 stands for a missing dataset as well as for one without variables.
  return ds != nullptr ? static_cast<int>(ds->variables.size()) : 0;
}

const char* GetVariableName(int index, int* err) {
  Call call(Fn::GetVariableName, index, Ptr{err});
  if (call.fails()) {
    *err = call.injected();
    return "";
  }
  // active_variable leaves its code in *err, and call.code takes it from there, so this order
  // matters.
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
  // The readers take type 0 as numeric, so callers must check *err before trusting a 0.
  return v != nullptr ? v->type : 0;
}

}  // extern "C"

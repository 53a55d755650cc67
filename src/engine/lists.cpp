// String lists and the release functions for what the engine hands out.

#include <cstdlib>

#include "engine.h"

using namespace vornref;

extern "C" {

int GetStringListLength(void* list) {
  Call call(Fn::GetStringListLength, Ptr{list});
  StringList* l = string_list(list);
  if (call.fails()) return call.injected();
  return l != nullptr ? static_cast<int>(l->items.size()) : 0;
}

const char* GetStringFromList(void* list, int index) {
  Call call(Fn::GetStringFromList, Ptr{list}, index);
  StringList* l = string_list(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->items.size())) {
    return "";
  }
  return l->items[index].c_str();
}

void RemoveStringList(void* list) {
  Call call(Fn::RemoveStringList, Ptr{list});
  if (list == nullptr) return;
  if (take_back(list, "string list")) delete static_cast<StringList*>(list);
}

void FreeString(char* text) {
  Call call(Fn::FreeString, Ptr{text});
  if (text == nullptr) return;
  if (take_back(text, "string")) std::free(text);
}

void FreeStringArray(char** array, int count) {
  Call call(Fn::FreeStringArray, Ptr{array}, count);
  delete_text_array(array, count, "string array");
}

void FreeAttributeNames(char** names, int count) {
  Call call(Fn::FreeAttributeNames, Ptr{names}, count);
  delete_text_array(names, count, "attribute names");
}

void FreeAttributes(char** values, int count) {
  Call call(Fn::FreeAttributes, Ptr{values}, count);
  delete_text_array(values, count, "attribute values");
}

int FreeNValueLabels(double* values, char** labels, int count) {
  Call call(Fn::FreeNValueLabels, Ptr{values}, Ptr{labels}, count);
  if (values != nullptr && take_back(values, "value label values", count)) {
    std::free(values);
  }
  delete_text_array(labels, count, "value labels");
  return call.code(code::kOk);
}

int FreeCValueLabels(char** values, char** labels, int count) {
  Call call(Fn::FreeCValueLabels, Ptr{values}, Ptr{labels}, count);
  delete_text_array(values, count, "value label values");
  delete_text_array(labels, count, "value labels");
  return call.code(code::kOk);
}

}  // extern "C"

// String lists and the release functions for what the engine hands out.

#include <cstdlib>

#include "engine.h"

using namespace vornref;

// The release functions always release what they are given (a null pointer
// is nothing to release); a code injected for one changes only the code the
// two that report one return.  GetStringFromList has no code to report and
// ignores injected codes.

extern "C" {

int GetStringListLength(void* list) {
  VORNREF_CODE_CALL(GetStringListLength, (Ptr{list}));
  StringList* l = string_list(list);
  return l != nullptr ? static_cast<int>(l->items.size()) : 0;
}

const char* GetStringFromList(void* list, int index) {
  VORNREF_CALL(GetStringFromList, (Ptr{list}, index));
  StringList* l = string_list(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->items.size())) {
    return "";
  }
  return l->items[index].c_str();
}

void RemoveStringList(void* list) {
  VORNREF_CALL(RemoveStringList, (Ptr{list}));
  if (list == nullptr) return;
  if (take_back(list, "string list")) delete static_cast<StringList*>(list);
}

void FreeString(char* text) {
  VORNREF_CALL(FreeString, (Ptr{text}));
  if (text == nullptr) return;
  if (take_back(text, "string")) std::free(text);
}

void FreeStringArray(char** array, int count) {
  VORNREF_CALL(FreeStringArray, (Ptr{array}, count));
  delete_text_array(array, count, "string array");
}

void FreeAttributeNames(char** names, int count) {
  VORNREF_CALL(FreeAttributeNames, (Ptr{names}, count));
  delete_text_array(names, count, "attribute names");
}

void FreeAttributes(char** values, int count) {
  VORNREF_CALL(FreeAttributes, (Ptr{values}, count));
  delete_text_array(values, count, "attribute values");
}

int FreeNValueLabels(double* values, char** labels, int count) {
  VORNREF_CALL(FreeNValueLabels, (Ptr{values}, Ptr{labels}, count));
  if (values != nullptr && take_back(values, "value label values", count)) {
    std::free(values);
  }
  delete_text_array(labels, count, "value labels");
  return call.code(code::kOk);
}

int FreeCValueLabels(char** values, char** labels, int count) {
  VORNREF_CALL(FreeCValueLabels, (Ptr{values}, Ptr{labels}, count));
  delete_text_array(values, count, "value label values");
  delete_text_array(labels, count, "value labels");
  return call.code(code::kOk);
}

}  // extern "C"

// String lists and the release functions for what the engine hands out.

#include <cstdlib>

#include "engine.h"

// The release functions always release what they are given (a null pointer
// is nothing to release); a code injected for one changes only the code the
// two that report one return.  GetStringFromList has no code to report and
// ignores injected codes.

namespace vornref::work {

int GetStringListLength(void* list) {
  StringList* l = string_list(list);
  return l != nullptr ? static_cast<int>(l->items.size()) : 0;
}

const char* GetStringFromList(void* list, int index) {
  StringList* l = string_list(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->items.size())) {
    return "";
  }
  return l->items[index].c_str();
}

void RemoveStringList(void* list) {
  if (list == nullptr) return;
  if (take_back(list, "string list")) delete static_cast<StringList*>(list);
}

void FreeString(char* text) {
  if (text == nullptr) return;
  if (take_back(text, "string")) std::free(text);
}

void FreeStringArray(char** array, int count) {
  delete_text_array(array, count, "string array");
}

void FreeAttributeNames(char** names, int count) {
  delete_text_array(names, count, "attribute names");
}

void FreeAttributes(char** values, int count) {
  delete_text_array(values, count, "attribute values");
}

int FreeNValueLabels(double* values, char** labels, int count) {
  if (values != nullptr && take_back(values, "value label values", count)) {
    std::free(values);
  }
  delete_text_array(labels, count, "value labels");
  return code::kOk;
}

int FreeCValueLabels(char** values, char** labels, int count) {
  delete_text_array(values, count, "value label values");
  delete_text_array(labels, count, "value labels");
  return code::kOk;
}

}  // namespace vornref::work

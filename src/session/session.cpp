#include "session.h"

#include <clocale>

#include "../host/host.h"

using namespace vorn;

extern "C" {

void ext_IsUTF8mode(int* mode) {
  int err = 0;
  if (!host::ensure_loaded(&err, IsUTF8mode)) return;
  *mode = IsUTF8mode();
}

void ext_TransCode(char** converted, char** text, int* err) {
  if (!host::ensure_loaded(err, TransCode)) return;
  const char* result = TransCode(*text, err);
  host::text_out(converted, result, *err);
}

void ext_SetOutputLanguage(char** language, int* err) {
  if (!host::ensure_loaded(err, SetOutputLanguage)) return;
  SetOutputLanguage(*language, err);
}

void ext_GetOutputLanguage(char** language, int* err) {
  if (!host::ensure_loaded(err, GetOutputLanguage)) return;
  const char* result = GetOutputLanguage(err);
  host::text_out(language, result, *err);
}

void ext_SetCLocale(int* err) {
  if (!host::ensure_loaded(err, GetCLocale, FreeString)) return;
  char* locale = nullptr;
  *err = GetCLocale(&locale);
  // A name the runtime library refuses changes nothing; that is not an
  // error of this call.
  if (locale != nullptr) std::setlocale(LC_ALL, locale);
  FreeString(locale);
}

void ext_GetCLocale(char** locale, int* err) {
  if (!host::ensure_loaded(err, GetCLocale, FreeString)) return;
  // The backend's text belongs to the caller: R gets a copy in memory it
  // reclaims after the call, and the backend's copy goes back at once.
  host::with_unwind([&](host::Unwind& unwind) {
    char* text = nullptr;
    *err = GetCLocale(&text);
    host::Released release([&] { FreeString(text); });
    if (text != nullptr) host::text_out_copy(unwind, locale, text);
    return R_NilValue;
  });
}

void ext_GetVORNLocale(char** locale, int* err) {
  if (!host::ensure_loaded(err, GetVORNLocale)) return;
  // The locale is passed on whatever the code.
  host::text_out(locale, GetVORNLocale(err), 0);
}

void ext_GetVornOutputWidth(int* width, int* err) {
  if (!host::ensure_loaded(err, GetVornOutputWidth)) return;
  *width = GetVornOutputWidth(err);
}

void ext_SetRTempFolderToVORN(char** path, int* err) {
  if (!host::ensure_loaded(err, SetRTempFolderToVORN)) return;
  *err = SetRTempFolderToVORN(*path);
}

void ext_GetGraphic(char** graphic, int* err) {
  if (!host::ensure_loaded(err, GetGraphic)) return;
  *err = GetGraphic(*graphic);
}

void ext_SetRecordBrowserOutput(char** text, int* flag, int* err) {
  if (!host::ensure_loaded(err, SetRecordBrowserOutput)) return;
  *err = SetRecordBrowserOutput(*text, host::flag(*flag));
}

SEXP ext_GetFileHandles(SEXP errv) {
  return host::string_list_query(errv, GetFileHandles,
                                 [](int* err) { return GetFileHandles(err); });
}

}  // extern "C"

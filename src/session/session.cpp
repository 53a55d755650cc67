// Session settings with logic of their own; the plain forwarders are rows
// of registry/entries.def.

#include <clocale>

#include "../backend/calls.h"
#include "../host/host.h"
#include "../registry/entries.h"

namespace vorn::entry {

void ext_IsUTF8mode(int* mode) {
  int err = 0;
  if (!backend::ensure_loaded(&err, IsUTF8mode)) return;
  *mode = IsUTF8mode();
}

void ext_SetCLocale(int* err) {
  if (!backend::ensure_loaded(err, GetCLocale, FreeString)) return;
  char* locale = nullptr;
  *err = GetCLocale(&locale);
  // A name the runtime library refuses changes nothing; that is not an
  // error of this call.
  if (locale != nullptr) std::setlocale(LC_ALL, locale);
  FreeString(locale);
}

void ext_GetCLocale(char** locale, int* err) {
  if (!backend::ensure_loaded(err, GetCLocale, FreeString)) return;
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
  if (!backend::ensure_loaded(err, GetVORNLocale)) return;
  // The locale is passed on whatever the code.
  const char* text = GetVORNLocale(err);
  host::text_out(locale, text, 0);
}

SEXP ext_GetFileHandles(SEXP errv) {
  return backend::string_list_query(errv, GetFileHandles,
                                 [](int* err) { return GetFileHandles(err); });
}

}  // namespace vorn::entry

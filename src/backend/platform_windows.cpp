/*
 * Carries out the backend loader's module operations with Win32 calls; on other platforms it
 * compiles to nothing.
 */
#if defined(_WIN32)

#include "platform.h"

#include <windows.h>

namespace vorn::platform {

void* find_loaded(const char* path) {
  // GetModuleHandleA adds no reference, so there is nothing to give back here.
  return reinterpret_cast<void*>(GetModuleHandleA(path));
}

void* load(const char* path) {
  return reinterpret_cast<void*>(
      LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

void* resolve(void* module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(module), name));
}

int release(void* module) {
  if (module == nullptr) return 0;
  return FreeLibrary(static_cast<HMODULE>(module)) ? 1 : 0;
}

}  // namespace vorn::platform

#endif

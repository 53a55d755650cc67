#if !defined(_WIN32)

#include "platform.h"

#include <dlfcn.h>

namespace vorn::platform {

void* find_loaded(const char* path) {
  // RTLD_NOLOAD finds a module without loading it, but it still counts a
  // reference, which is given back at once so that the handle is borrowed
  // as it is on Windows.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module;
}

void* load(const char* path) {
  // A path with a slash is loaded as named; the backend's own dependencies
  // are found through its run path, which plays the part of the altered
  // search path of Windows.
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* resolve(void* module, const char* name) {
  if (module == nullptr) return nullptr;
  return dlsym(module, name);
}

int release(void* module) {
  if (module == nullptr) return 0;
  return dlclose(module) == 0 ? 1 : 0;
}

}  // namespace vorn::platform

#endif

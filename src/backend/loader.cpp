#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "platform.h"

extern "C" {
#define VORN_FN(ret, name, params) name##_fn name = nullptr;
#include "functions.def"
#undef VORN_FN

void* pLib = nullptr;
}

namespace vorn::backend {

const char* const kFunctionNames[kFunctionCount] = {
#define VORN_FN(ret, name, params) #name,
#include "functions.def"
#undef VORN_FN
};

namespace {

// Whether pLib holds a reference that LoadLib took.  A module that was
// already in the process is borrowed: releasing a reference never taken
// could unload it under whoever loaded it.
bool owns_module = false;

// VORN_HOME followed directly by the file name, in a buffer of its own; null
// when memory is short.  No separator is inserted: VORN_HOME names the
// folder with its trailing separator.
char* library_path() {
  const char* home = std::getenv("VORN_HOME");
  const std::size_t home_length = home != nullptr ? std::strlen(home) : 0;
  char* path =
      static_cast<char*>(std::calloc(home_length + sizeof kLibraryFile, 1));
  if (path == nullptr) return nullptr;
  if (home_length > 0) std::memcpy(path, home, home_length);
  std::memcpy(path + home_length, kLibraryFile, sizeof kLibraryFile);
  return path;
}

}  // namespace
}  // namespace vorn::backend

extern "C" {

int LoadLib(void) {
  using namespace vorn;
  char* path = backend::library_path();
  if (path == nullptr) return backend::kNotLoaded;
  if (pLib == nullptr) {
    pLib = platform::find_loaded(path);
    backend::owns_module = false;
    if (pLib == nullptr) {
      pLib = platform::load(path);
      if (pLib == nullptr) {
        std::free(path);
        return backend::kNotLoaded;
      }
      backend::owns_module = true;
    }
  }
  InitializeFP();
  std::free(path);
  return 0;
}

void InitializeFP(void) {
  using vorn::platform::resolve;
#define VORN_FN(ret, name, params) \
  name = reinterpret_cast<name##_fn>(resolve(pLib, #name));
#include "functions.def"
#undef VORN_FN
}

int FreeLib(void) {
  using namespace vorn;
  int released = 0;
  if (pLib != nullptr) {
    released = backend::owns_module ? platform::release(pLib) : 1;
  }
  pLib = nullptr;
  backend::owns_module = false;
#define VORN_FN(ret, name, params) name = nullptr;
#include "functions.def"
#undef VORN_FN
  return released;
}

}  // extern "C"
